<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>StatusText</name>
    <message numerus="yes">
        <source>%n adapter(s)</source>
        <comment>on how many adapters</comment>
        <translation>
            <numerusform>%n adapter</numerusform>
            <numerusform>%n adapters</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) on %1, %2 unconfigured</source>
        <extracomment>%1 is &quot;N adapter(s)&quot;, %2 the number of unconfigured devices.</extracomment>
        <translation>
            <numerusform>%n device on %1, %2 unconfigured</numerusform>
            <numerusform>%n devices on %1, %2 unconfigured</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting for %1 (up to %n s)...</source>
        <extracomment>%1 is the device&apos;s MAC address.</extracomment>
        <translation>
            <numerusform>Waiting for %1 (up to %n s)...</numerusform>
            <numerusform>Waiting for %1 (up to %n s)...</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message numerus="yes">
        <source>%1 of %n devices configured.</source>
        <translation>
            <numerusform>%1 of %n devices configured.</numerusform>
            <numerusform>%1 of %n devices configured.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped: %1 of %n devices configured.</source>
        <translation>
            <numerusform>Stopped: %1 of %n devices configured.</numerusform>
            <numerusform>Stopped: %1 of %n devices configured.</numerusform>
        </translation>
    </message>
</context>
</TS>
