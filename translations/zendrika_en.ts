<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>PlanTexts</name>
    <message numerus="yes">
        <source>The subnet runs out: from %1 on, no free address is left for %2 of the %n devices.</source>
        <translation>
            <numerusform>The subnet runs out: from %1 on, no free address is left for %2 of the %n device.</numerusform>
            <numerusform>The subnet runs out: from %1 on, no free address is left for %2 of the %n devices.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message numerus="yes">
        <source>Waiting for %1 (up to %n s)...</source>
        <extracomment>%1 is the device&apos;s MAC address.</extracomment>
        <translation>
            <numerusform>Waiting for %1 (up to %n s)...</numerusform>
            <numerusform>Waiting for %1 (up to %n s)...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln adapter(s)</source>
        <comment>on how many adapters</comment>
        <translation>
            <numerusform>%Ln adapter</numerusform>
            <numerusform>%Ln adapters</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln device(s) on %1, %2 unconfigured</source>
        <extracomment>%1 is &quot;N adapter(s)&quot;, %2 the number of unconfigured devices.</extracomment>
        <translation>
            <numerusform>%Ln device on %1, %2 unconfigured</numerusform>
            <numerusform>%Ln devices on %1, %2 unconfigured</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln new</source>
        <translation>
            <numerusform>%Ln new</numerusform>
            <numerusform>%Ln new</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln changed</source>
        <translation>
            <numerusform>%Ln changed</numerusform>
            <numerusform>%Ln changed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not answering</source>
        <translation>
            <numerusform>%Ln not answering</numerusform>
            <numerusform>%Ln not answering</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln back</source>
        <translation>
            <numerusform>%Ln back</numerusform>
            <numerusform>%Ln back</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TableControls</name>
    <message numerus="yes">
        <source>%Ln of %L1 shown</source>
        <translation>
            <numerusform>%Ln of %L1 shown</numerusform>
            <numerusform>%Ln of %L1 shown</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message numerus="yes">
        <source>%L1 of %Ln devices configured.</source>
        <translation>
            <numerusform>%L1 of %Ln devices configured.</numerusform>
            <numerusform>%L1 of %Ln devices configured.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped: %L1 of %Ln devices configured.</source>
        <translation>
            <numerusform>Stopped: %L1 of %Ln devices configured.</numerusform>
            <numerusform>Stopped: %L1 of %Ln devices configured.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zendrika::CommissioningLog</name>
    <message numerus="yes">
        <source>%n entry(ies) shown</source>
        <translation>
            <numerusform>%n entry shown</numerusform>
            <numerusform>%n entries shown</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(ies) shown so far, more as the list is scrolled down</source>
        <translation>
            <numerusform>%n entry shown so far, more as the list is scrolled down</numerusform>
            <numerusform>%n entries shown so far, more as the list is scrolled down</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zendrika::WatchControl</name>
    <message numerus="yes">
        <source>Watch &amp;Interval (%n s)...</source>
        <extracomment>The item that sets how often Watch searches; %n is its interval in seconds.</extracomment>
        <translation>
            <numerusform>Watch &amp;Interval (%n s)...</numerusform>
            <numerusform>Watch &amp;Interval (%n s)...</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zendrika::WatchNotices</name>
    <message numerus="yes">
        <source>%n new devices on %1</source>
        <extracomment>A notification while watching; %1 is the adapter, as lab0.</extracomment>
        <translation>
            <numerusform>%n new device on %1</numerusform>
            <numerusform>%n new devices on %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices changed on %1</source>
        <translation>
            <numerusform>%n device changed on %1</numerusform>
            <numerusform>%n devices changed on %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices not answering on %1</source>
        <translation>
            <numerusform>%n device not answering on %1</numerusform>
            <numerusform>%n devices not answering on %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices back on %1</source>
        <translation>
            <numerusform>%n device back on %1</numerusform>
            <numerusform>%n devices back on %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
</context>
</TS>
