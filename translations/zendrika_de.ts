<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DeviceListExport</name>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The list could not be saved to %1: %2.</source>
        <translation>Die Liste konnte nicht unter %1 gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>Save List As</source>
        <translation>Liste speichern unter</translation>
    </message>
</context>
<context>
    <name>PlanTexts</name>
    <message>
        <source>There is no field &quot;%1&quot; at position %2 of the name pattern; the fields are {n}, {n:03}, {mac} and {name}.</source>
        <translation>An Stelle %2 des Namensmusters gibt es kein Feld „%1“; die Felder sind {n}, {n:03}, {mac} und {name}.</translation>
    </message>
    <message>
        <source>The &quot;{&quot; at position %1 of the name pattern has no &quot;}&quot;.</source>
        <translation>Die „{“ an Stelle %1 des Namensmusters hat keine „}“.</translation>
    </message>
    <message>
        <source>The &quot;}&quot; at position %1 of the name pattern has no &quot;{&quot;.</source>
        <translation>Die „}“ an Stelle %1 des Namensmusters hat keine „{“.</translation>
    </message>
    <message numerus="yes">
        <source>The subnet runs out: from %1 on, no free address is left for %2 of the %n devices.</source>
        <translation>
            <numerusform>Das Subnetz reicht nicht: ab %1 ist für %2 von %n Gerät keine freie Adresse mehr übrig.</numerusform>
            <numerusform>Das Subnetz reicht nicht: ab %1 ist für %2 von %n Geräten keine freie Adresse mehr übrig.</numerusform>
        </translation>
    </message>
    <message>
        <source>planned</source>
        <translation>geplant</translation>
    </message>
    <message>
        <source>left out</source>
        <translation>ausgelassen</translation>
    </message>
    <message>
        <source>configured</source>
        <translation>konfiguriert</translation>
    </message>
    <message>
        <source>in use, skipped</source>
        <translation>belegt, übersprungen</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>disagrees</source>
        <translation>weicht ab</translation>
    </message>
    <message>
        <source>send failed</source>
        <translation>Senden fehlgeschlagen</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>nicht geprüft</translation>
    </message>
    <message>
        <source>ambiguous MAC</source>
        <translation>MAC mehrdeutig</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>unterbrochen</translation>
    </message>
    <message>
        <source>conflict with</source>
        <translation>Konflikt mit</translation>
    </message>
    <message>
        <source>changed since</source>
        <translation>seitdem verändert</translation>
    </message>
    <message>
        <source>not sent</source>
        <translation>nicht gesendet</translation>
    </message>
    <message>
        <source>The first address %1 cannot be given to a device.</source>
        <translation>Die erste Adresse %1 kann keinem Gerät gegeben werden.</translation>
    </message>
    <message>
        <source>The mask %1 is not a subnet mask.</source>
        <translation>Die Maske %1 ist keine Subnetzmaske.</translation>
    </message>
    <message>
        <source>The name for %1 is refused: %2.</source>
        <translation>Der Name für %1 wird abgelehnt: %2.</translation>
    </message>
    <message>
        <source>There is no device to configure.</source>
        <translation>Es gibt kein Gerät zu konfigurieren.</translation>
    </message>
    <message>
        <source>No device can be given an address from %1: each is left out.</source>
        <translation>Keinem Gerät kann ab %1 eine Adresse gegeben werden: jedes wird ausgelassen.</translation>
    </message>
    <message>
        <source>it already has the address %1</source>
        <translation>es hat schon die Adresse %1</translation>
    </message>
    <message>
        <source>it is listed twice</source>
        <translation>es steht zweimal in der Liste</translation>
    </message>
    <message>
        <source>the adapter it answered on is not known</source>
        <translation>der Adapter, über den es antwortete, ist nicht bekannt</translation>
    </message>
    <message>
        <source>the adapter it answered on is no longer there</source>
        <translation>der Adapter, über den es antwortete, ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>its adapter %1 has no IPv4 address</source>
        <translation>sein Adapter %1 hat keine IPv4-Adresse</translation>
    </message>
    <message>
        <source>%1 is not on the subnet of its adapter %2 (%3)</source>
        <translation>%1 liegt nicht im Subnetz seines Adapters %2 (%3)</translation>
    </message>
    <message>
        <source>no free address is left from %1 on for its adapter %2</source>
        <translation>ab %1 ist für seinen Adapter %2 keine freie Adresse mehr übrig</translation>
    </message>
    <message>
        <source>the name is empty</source>
        <translation>der Name ist leer</translation>
    </message>
    <message>
        <source>the name is %1 bytes long; at most %2 fit</source>
        <translation>der Name ist %1 Bytes lang; höchstens %2 passen</translation>
    </message>
    <message>
        <source>the name &quot;%1&quot; is planned for %2 as well</source>
        <translation>der Name „%1“ ist auch für %2 geplant</translation>
    </message>
    <message>
        <source>the name pattern is refused: the host name has a control character</source>
        <translation>das Namensmuster wird abgelehnt: der Hostname enthält ein Steuerzeichen</translation>
    </message>
    <message>
        <source>the name pattern is refused: the host name &quot;%1&quot; has characters beyond Latin-1 (or is not UTF-8)</source>
        <translation>das Namensmuster wird abgelehnt: der Hostname „%1“ enthält Zeichen außerhalb von Latin-1 (oder ist kein UTF-8)</translation>
    </message>
    <message>
        <source>%1: %2 %3 &quot;%4&quot;</source>
        <translation>%1: %2 %3 „%4“</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>the checks before sending refuse it</source>
        <translation>die Prüfung vor dem Senden lehnt es ab</translation>
    </message>
    <message>
        <source>this PC</source>
        <translation>diesem PC</translation>
    </message>
    <message>
        <source>sent, no verdict</source>
        <translation>gesendet, ohne Ergebnis</translation>
    </message>
    <message>
        <source>invalid MAC: all zeros, broadcast or multicast, no device&apos;s own</source>
        <translation>ungültige MAC: nur Nullen, Broadcast oder Multicast, keine Geräteadresse</translation>
    </message>
    <message>
        <source>its name is empty, and the name pattern &quot;%1&quot; gives it no other</source>
        <translation>sein Name ist leer, und das Namensmuster „%1“ gibt ihm keinen anderen</translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>could not send</source>
        <translation>Senden fehlgeschlagen</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Suche...</translation>
    </message>
    <message>
        <source>Searching %1...</source>
        <translation>Suche über %1...</translation>
    </message>
    <message>
        <source>No devices found</source>
        <translation>Keine Geräte gefunden</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for %1 (up to %n s)...</source>
        <extracomment>%1 is the device&apos;s MAC address.</extracomment>
        <translation>
            <numerusform>Warte auf %1 (bis zu %n s)...</numerusform>
            <numerusform>Warte auf %1 (bis zu %n s)...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln adapter(s)</source>
        <comment>on how many adapters</comment>
        <translation>
            <numerusform>%Ln Adapter</numerusform>
            <numerusform>%Ln Adaptern</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln device(s) on %1, %2 unconfigured</source>
        <extracomment>%1 is &quot;N adapter(s)&quot;, %2 the number of unconfigured devices.</extracomment>
        <translation>
            <numerusform>%Ln Gerät an %1, %2 nicht konfiguriert</numerusform>
            <numerusform>%Ln Geräte an %1, %2 nicht konfiguriert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln new</source>
        <translation>
            <numerusform>%Ln neu</numerusform>
            <numerusform>%Ln neu</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln changed</source>
        <translation>
            <numerusform>%Ln geändert</numerusform>
            <numerusform>%Ln geändert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not answering</source>
        <translation>
            <numerusform>%Ln antwortet nicht</numerusform>
            <numerusform>%Ln antworten nicht</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln back</source>
        <translation>
            <numerusform>%Ln wieder da</numerusform>
            <numerusform>%Ln wieder da</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TableControls</name>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Sort By</source>
        <translation>&amp;Sortieren nach</translation>
    </message>
    <message>
        <source>&amp;IP Address</source>
        <translation>&amp;IP-Adresse</translation>
    </message>
    <message>
        <source>&amp;MAC Address</source>
        <translation>&amp;MAC-Adresse</translation>
    </message>
    <message>
        <source>&amp;Subnet Mask</source>
        <translation>&amp;Subnetzmaske</translation>
    </message>
    <message>
        <source>&amp;Host Name</source>
        <translation>&amp;Hostname</translation>
    </message>
    <message>
        <source>&amp;Order of Arrival</source>
        <translation>&amp;Eingangsreihenfolge</translation>
    </message>
    <message>
        <source>&amp;Filter</source>
        <translation>&amp;Filter</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Shows the rows that contain the text, the addresses in a subnet such as 10.9.0.0/24, or the unconfigured devices</source>
        <translation>Zeigt die Zeilen, die den Text enthalten, die Adressen in einem Subnetz wie 10.9.0.0/24 oder mit „unconfigured“ die nicht konfigurierten Geräte</translation>
    </message>
    <message>
        <source>Filter (Ctrl+F)</source>
        <translation>Filter (Strg+F)</translation>
    </message>
    <message numerus="yes">
        <source>%Ln of %L1 shown</source>
        <translation>
            <numerusform>%Ln von %L1 angezeigt</numerusform>
            <numerusform>%Ln von %L1 angezeigt</numerusform>
        </translation>
    </message>
    <message>
        <source>unconfigured</source>
        <extracomment>Typed into the filter, keeps the devices that report 0.0.0.0; the English word is taken as well. In small letters, as a technician would type it; several separated by &quot;|&quot;, the first named in the filter&apos;s tooltip (the status line&apos;s word among them).</extracomment>
        <translation>nicht konfiguriert|unkonfiguriert</translation>
    </message>
    <message>
        <source>Text, a subnet such as 10.9.0.0/24, or &quot;%1&quot; for the devices that report 0.0.0.0</source>
        <extracomment>%1 is the word for the unconfigured devices.</extracomment>
        <translation>Text, ein Subnetz wie 10.9.0.0/24 oder „%1“ für die Geräte, die 0.0.0.0 melden</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>Network problem.  Please try again.</source>
        <translation>Netzwerkproblem.  Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>No devices found.  Please verify setup and try again.</source>
        <translation>Keine Geräte gefunden.  Bitte prüfen Sie den Aufbau und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>No valid network adapter found.  Please try again.</source>
        <translation>Kein gültiger Netzwerkadapter gefunden.  Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>No Adapter found.  Please try again.</source>
        <translation>Kein Adapter gefunden.  Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>This version of Windows is not supported.</source>
        <translation>Diese Windows-Version wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>Not a valid entry.</source>
        <translation>Kein gültiger Eintrag.</translation>
    </message>
    <message>
        <source> is not a valid entry.  Must be less than 256</source>
        <translation> ist kein gültiger Eintrag.  Muss kleiner als 256 sein</translation>
    </message>
    <message>
        <source>The Subnet Mask entered is not the same subnet mask set for this PC.
Once this subnet mask is set, this PC will be unable to communicate with the device.
Do you wish to continue?</source>
        <translation>Die eingegebene Subnetzmaske ist nicht die Subnetzmaske dieses PCs.
Sobald diese Subnetzmaske gesetzt ist, kann dieser PC nicht mehr mit dem Gerät kommunizieren.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>The IP address entered is not on the same subnet as this PC.
Once this IP address is set, this PC will be unable to communicate with the device.
Do you wish to continue?</source>
        <translation>Die eingegebene IP-Adresse liegt nicht im Subnetz dieses PCs.
Sobald diese IP-Adresse gesetzt ist, kann dieser PC nicht mehr mit dem Gerät kommunizieren.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>The host name is longer than a device accepts.  Please shorten it to 230 characters or fewer.</source>
        <translation>Der Hostname ist länger, als ein Gerät annimmt.  Bitte kürzen Sie ihn auf höchstens 230 Zeichen.</translation>
    </message>
    <message>
        <source> is already used by %1.</source>
        <translation> wird bereits von %1 verwendet.</translation>
    </message>
    <message>
        <source> is already used by this PC.</source>
        <translation> wird bereits von diesem PC verwendet.</translation>
    </message>
    <message>
        <source> is already used by another host on the network (%1).</source>
        <translation> wird bereits von einem anderen Host im Netzwerk verwendet (%1).</translation>
    </message>
    <message>
        <source>Two hosts with one address cannot both be reached.
Do you wish to continue?</source>
        <translation>Zwei Hosts mit derselben Adresse sind nicht beide erreichbar.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>No free address was found on the subnet of the device&apos;s adapter.</source>
        <translation>Im Subnetz des Adapters, an dem das Gerät hängt, wurde keine freie Adresse gefunden.</translation>
    </message>
    <message>
        <source>Free addresses cannot be looked for: the device&apos;s adapter is gone or has no IPv4 address.</source>
        <translation>Freie Adressen können nicht gesucht werden: Der Adapter des Geräts ist nicht mehr da oder hat keine IPv4-Adresse.</translation>
    </message>
    <message>
        <source>Configure Several Devices</source>
        <translation>Mehrere Geräte einrichten</translation>
    </message>
    <message>
        <source>Configure Several...</source>
        <translation>Mehrere einrichten...</translation>
    </message>
    <message>
        <source>&amp;First address:</source>
        <translation>&amp;Erste Adresse:</translation>
    </message>
    <message>
        <source>Subnet &amp;mask:</source>
        <translation>Subnetz&amp;maske:</translation>
    </message>
    <message>
        <source>Host &amp;names:</source>
        <translation>Host&amp;namen:</translation>
    </message>
    <message>
        <source>{n} counter, {n:03} padded, {mac}, {name}</source>
        <translation>{n} Zähler, {n:03} mit Nullen, {mac}, {name}</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>Sto&amp;ppen</translation>
    </message>
    <message>
        <source>Save &amp;Results As...</source>
        <translation>Ergebnisse speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Checking the addresses...</source>
        <translation>Adressen werden geprüft...</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>nicht geprüft</translation>
    </message>
    <message>
        <source>free</source>
        <translation>frei</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>No Device Found</source>
        <translation>Kein Gerät gefunden</translation>
    </message>
    <message>
        <source>Winsock Startup Error</source>
        <translation>Winsock-Startfehler</translation>
    </message>
    <message>
        <source>WSASocket Error</source>
        <translation>WSASocket-Fehler</translation>
    </message>
    <message>
        <source>Broadcast Error</source>
        <translation>Broadcast-Fehler</translation>
    </message>
    <message>
        <source>Bind Error</source>
        <translation>Bind-Fehler</translation>
    </message>
    <message>
        <source>Hostname Error 1</source>
        <translation>Hostname-Fehler 1</translation>
    </message>
    <message>
        <source>Hostname Error 2</source>
        <translation>Hostname-Fehler 2</translation>
    </message>
    <message>
        <source>Adatper Error</source>
        <translation>Adapterfehler</translation>
    </message>
    <message>
        <source>Subnet Error</source>
        <translation>Subnetzfehler</translation>
    </message>
    <message>
        <source>IP Address Error</source>
        <translation>IP-Adressfehler</translation>
    </message>
    <message>
        <source>Host Name Too Long</source>
        <translation>Hostname zu lang</translation>
    </message>
    <message>
        <source>Address In Use</source>
        <translation>Adresse belegt</translation>
    </message>
    <message>
        <source>Next Free</source>
        <translation>Nächste freie</translation>
    </message>
    <message numerus="yes">
        <source>%L1 of %Ln devices configured.</source>
        <translation>
            <numerusform>%L1 von %Ln Gerät konfiguriert.</numerusform>
            <numerusform>%L1 von %Ln Geräten konfiguriert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped: %L1 of %Ln devices configured.</source>
        <translation>
            <numerusform>Angehalten: %L1 von %Ln Gerät konfiguriert.</numerusform>
            <numerusform>Angehalten: %L1 von %Ln Geräten konfiguriert.</numerusform>
        </translation>
    </message>
    <message>
        <source> could not be checked: nothing on the network said whether another host uses it.
Do you wish to continue?</source>
        <translation> konnte nicht geprüft werden: Niemand im Netzwerk hat gemeldet, ob ein anderer Host sie verwendet.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>%L1 of the planned addresses could not be checked: nothing on the network said whether another host uses them.
Do you wish to continue?</source>
        <translation>%L1 der geplanten Adressen konnten nicht geprüft werden: Niemand im Netzwerk hat gemeldet, ob ein anderer Host sie verwendet.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Another device answers with this MAC address.</source>
        <translation>Ein weiteres Gerät antwortet mit dieser MAC-Adresse.</translation>
    </message>
    <message>
        <source>Another device answers with the MAC address %1.  A setting sent to it would reach both devices, so none is sent.</source>
        <translation>Ein weiteres Gerät antwortet mit der MAC-Adresse %1.  Eine Einstellung an diese Adresse würde beide Geräte erreichen, deshalb wird keine gesendet.</translation>
    </message>
    <message>
        <source>Address Not Checked</source>
        <translation>Adresse nicht geprüft</translation>
    </message>
    <message>
        <source>Ambiguous MAC Address</source>
        <translation>Mehrdeutige MAC-Adresse</translation>
    </message>
    <message>
        <source>Address Conflict</source>
        <translation>Adresskonflikt</translation>
    </message>
    <message>
        <source>The device agreed to %1, but %2 holds that address too.  Give one of them another address.</source>
        <translation>Das Gerät hat %1 übernommen, aber %2 hat diese Adresse ebenfalls.  Geben Sie einem der beiden eine andere Adresse.</translation>
    </message>
    <message>
        <source>Device Changed</source>
        <translation>Gerät verändert</translation>
    </message>
    <message>
        <source>The device agreed to %1, but the search afterwards finds it elsewhere or not at all.  Another PC may have configured it meanwhile.</source>
        <translation>Das Gerät hat %1 übernommen, aber die anschließende Suche findet es an anderer Stelle oder gar nicht.  Möglicherweise hat ein anderer PC es inzwischen konfiguriert.</translation>
    </message>
    <message>
        <source>Changed since the preview: press Preview again.</source>
        <translation>Seit der Vorschau geändert: bitte erneut „Vorschau“ drücken.</translation>
    </message>
    <message>
        <source>The device agreed to %1, but this PC holds that address too.  Give the device another address.</source>
        <translation>Das Gerät hat %1 übernommen, aber dieser PC hat diese Adresse ebenfalls.  Geben Sie dem Gerät eine andere Adresse.</translation>
    </message>
</context>
<context>
    <name>zendrika::AboutBox</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Built with Qt %1 (LGPL-3.0), SQLite %2 (public domain), CLI11 %3 (BSD-3-Clause) and nlohmann-json %4 (MIT).</source>
        <translation>Erstellt mit Qt %1 (LGPL-3.0), SQLite %2 (gemeinfrei), CLI11 %3 (BSD-3-Clause) und nlohmann-json %4 (MIT).</translation>
    </message>
    <message>
        <source>Zendrika icon</source>
        <translation>Zendrika-Symbol</translation>
    </message>
    <message>
        <source>License: %1</source>
        <translation>Lizenz: %1</translation>
    </message>
</context>
<context>
    <name>zendrika::ActLogModel</name>
    <message>
        <source>window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Configure Several</source>
        <translation>Mehrere einrichten</translation>
    </message>
    <message>
        <source>command line (%1)</source>
        <extracomment>%1 is the command, as typed: set, batch or assign.</extracomment>
        <translation>Befehlszeile (%1)</translation>
    </message>
</context>
<context>
    <name>zendrika::CommissioningLog</name>
    <message>
        <source>Commissioning Log</source>
        <translation>Inbetriebnahmeprotokoll</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Acts</source>
        <translation>Vorgänge</translation>
    </message>
    <message>
        <source>&amp;Save As...</source>
        <translation>&amp;Speichern unter...</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Save Commissioning Log As</source>
        <translation>Inbetriebnahmeprotokoll speichern unter</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>Adapter</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>IP Before</source>
        <translation>IP vorher</translation>
    </message>
    <message>
        <source>Mask Before</source>
        <translation>Maske vorher</translation>
    </message>
    <message>
        <source>Name Before</source>
        <translation>Name vorher</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>Host Name</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Prüfung</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message numerus="yes">
        <source>%n entry(ies) shown</source>
        <translation>
            <numerusform>%n Eintrag angezeigt</numerusform>
            <numerusform>%n Einträge angezeigt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(ies) shown so far, more as the list is scrolled down</source>
        <translation>
            <numerusform>%n Eintrag bisher angezeigt, mehr beim Blättern nach unten</numerusform>
            <numerusform>%n Einträge bisher angezeigt, mehr beim Blättern nach unten</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zendrika::CommissioningReportDialog</name>
    <message>
        <source>any</source>
        <translation>beliebig</translation>
    </message>
    <message>
        <source>Commissioning Report</source>
        <translation>Inbetriebnahmebericht</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>the site or cabinet</source>
        <translation>Anlage oder Schaltschrank</translation>
    </message>
    <message>
        <source>Technician</source>
        <translation>Techniker</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>Bis</translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation>&amp;Titel:</translation>
    </message>
    <message>
        <source>T&amp;echnician:</source>
        <translation>T&amp;echniker:</translation>
    </message>
    <message>
        <source>&amp;Period, from and until:</source>
        <translation>&amp;Zeitraum, von und bis:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Save as &amp;PDF...</source>
        <translation>Als &amp;PDF speichern...</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>Als PDF speichern</translation>
    </message>
    <message>
        <source>Save as &amp;HTML...</source>
        <translation>Als &amp;HTML speichern...</translation>
    </message>
    <message>
        <source>Save as HTML</source>
        <translation>Als HTML speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>Operating system</source>
        <translation>Betriebssystem</translation>
    </message>
    <message>
        <source>Adapters</source>
        <translation>Netzwerkadapter</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>Adapter</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>until %1</source>
        <translation>bis %1</translation>
    </message>
    <message>
        <source>every act recorded</source>
        <translation>alle aufgezeichneten Vorgänge</translation>
    </message>
    <message>
        <source>Written</source>
        <translation>Erstellt</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Zusammenfassung</translation>
    </message>
    <message>
        <source>Devices commissioned</source>
        <translation>In Betrieb genommene Geräte</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>Konflikte</translation>
    </message>
    <message>
        <source>Refused</source>
        <translation>Abgelehnt</translation>
    </message>
    <message>
        <source>Not answering</source>
        <translation>Antworten nicht</translation>
    </message>
    <message>
        <source>Other results</source>
        <translation>Andere Ergebnisse</translation>
    </message>
    <message>
        <source>Set requests</source>
        <translation>Einstellanfragen</translation>
    </message>
    <message>
        <source>Host Name</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Prüfung</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>No set request was recorded in this period.</source>
        <translation>In diesem Zeitraum wurde keine Einstellanfrage aufgezeichnet.</translation>
    </message>
    <message>
        <source>Handed over</source>
        <translation>Übergeben</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>Kunde</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Save Report as PDF</source>
        <translation>Bericht als PDF speichern</translation>
    </message>
    <message>
        <source>PDF files (*.pdf);;All files (*)</source>
        <translation>PDF-Dateien (*.pdf);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Save Report as HTML</source>
        <translation>Bericht als HTML speichern</translation>
    </message>
    <message>
        <source>HTML files (*.html *.htm);;All files (*)</source>
        <translation>HTML-Dateien (*.html *.htm);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The report could not be saved to %1: %2.</source>
        <translation>Der Bericht konnte nicht unter %1 gespeichert werden: %2.</translation>
    </message>
</context>
<context>
    <name>zendrika::ConfigureSeveralDialog</name>
    <message>
        <source>%1 octet %2</source>
        <translation>%1, Oktett %2</translation>
    </message>
    <message>
        <source>Host name pattern</source>
        <translation>Muster der Hostnamen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>Present Name</source>
        <translation>Jetziger Name</translation>
    </message>
    <message>
        <source>Planned Address</source>
        <translation>Geplante Adresse</translation>
    </message>
    <message>
        <source>Planned Name</source>
        <translation>Geplanter Name</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Zusammenfassung</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Save Results As</source>
        <translation>Ergebnisse speichern unter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Load Plan...</source>
        <translation>Plan laden...</translation>
    </message>
    <message>
        <source>Load Plan</source>
        <translation>Plan laden</translation>
    </message>
    <message>
        <source>Plans (*.csv *.txt);;All files (*)</source>
        <translation>Pläne (*.csv *.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1 is no plan: %2.</source>
        <translation>%1 ist kein Plan: %2.</translation>
    </message>
    <message>
        <source>%1 of %2 rows of the plan can be sent.</source>
        <translation>%1 von %2 Zeilen des Plans können gesendet werden.</translation>
    </message>
    <message>
        <source>invalid: %1</source>
        <translation>ungültig: %1</translation>
    </message>
    <message>
        <source>not listed</source>
        <translation>nicht in der Liste</translation>
    </message>
    <message>
        <source>another device answers with this MAC</source>
        <translation>ein weiteres Gerät antwortet mit dieser MAC</translation>
    </message>
    <message>
        <source>already configured (%1)</source>
        <translation>bereits konfiguriert (%1)</translation>
    </message>
    <message>
        <source>line %1 plans this address as well</source>
        <translation>Zeile %1 plant diese Adresse ebenfalls</translation>
    </message>
    <message>
        <source>invalid: the network or broadcast address of its subnet</source>
        <translation>ungültig: Netz- oder Broadcast-Adresse ihres Subnetzes</translation>
    </message>
    <message>
        <source>invalid: its mask leaves out this PC&apos;s subnet</source>
        <translation>ungültig: ihre Maske schließt das Subnetz dieses PCs aus</translation>
    </message>
    <message>
        <source>in use by this PC</source>
        <translation>belegt von diesem PC</translation>
    </message>
    <message>
        <source>in use by %1 (%2)</source>
        <translation>belegt von %1 (%2)</translation>
    </message>
    <message>
        <source>in use by %1, another host on the network</source>
        <translation>belegt von %1, einem anderen Host im Netz</translation>
    </message>
    <message>
        <source>Planned Mask</source>
        <translation>Geplante Maske</translation>
    </message>
    <message>
        <source>last seen held by %1 (%2) on %3</source>
        <translation>zuletzt von %1 (%2) belegt gesehen am %3</translation>
    </message>
</context>
<context>
    <name>zendrika::DbusDesktopNotifier</name>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
</context>
<context>
    <name>zendrika::DeviceModel</name>
    <message>
        <source>on %1</source>
        <translation>an %1</translation>
    </message>
</context>
<context>
    <name>zendrika::DeviceTable</name>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>Host Name</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>Device table columns</source>
        <translation>Spalten der Gerätetabelle</translation>
    </message>
    <message>
        <source>Device table</source>
        <translation>Gerätetabelle</translation>
    </message>
</context>
<context>
    <name>zendrika::MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Save List &amp;As...</source>
        <translation>Liste speichern &amp;unter...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>PC Information</source>
        <translation>PC-Informationen</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Configure Several</source>
        <translation>Mehrere einrichten</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Commissioning &amp;Log...</source>
        <translation>Inbetriebnahme&amp;protokoll...</translation>
    </message>
    <message>
        <source>Sea&amp;rch</source>
        <translation>Su&amp;chen</translation>
    </message>
    <message>
        <source>Commissioning &amp;Report...</source>
        <translation>Inbetriebnahmebe&amp;richt...</translation>
    </message>
</context>
<context>
    <name>zendrika::ParameterDialog</name>
    <message>
        <source>Change Parameters</source>
        <translation>Parameter ändern</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>SubNet Mask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>IP address octet %1</source>
        <translation>IP-Adresse, Oktett %1</translation>
    </message>
    <message>
        <source>Subnet mask octet %1</source>
        <translation>Subnetzmaske, Oktett %1</translation>
    </message>
    <message>
        <source>Host name</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>Host Name</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Next Free</source>
        <translation>&amp;Nächste freie</translation>
    </message>
    <message>
        <source>Next Free</source>
        <translation>Nächste freie</translation>
    </message>
</context>
<context>
    <name>zendrika::PcInformationPanel</name>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>Statische IP</translation>
    </message>
    <message>
        <source>PC Information</source>
        <translation>Dieser PC</translation>
    </message>
    <message>
        <source>HostName</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>Betriebssystem</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>Adapter Description</source>
        <translation>Adapterbeschreibung</translation>
    </message>
    <message>
        <source>Address Type</source>
        <translation>Adresstyp</translation>
    </message>
</context>
<context>
    <name>zendrika::WatchControl</name>
    <message>
        <source>&amp;Watch</source>
        <translation>&amp;Beobachten</translation>
    </message>
    <message numerus="yes">
        <source>Watch &amp;Interval (%n s)...</source>
        <extracomment>The item that sets how often Watch searches; %n is its interval in seconds.</extracomment>
        <translation>
            <numerusform>Beobachtungs&amp;intervall (%n s)...</numerusform>
            <numerusform>Beobachtungs&amp;intervall (%n s)...</numerusform>
        </translation>
    </message>
    <message>
        <source>Watch Interval</source>
        <translation>Beobachtungsintervall</translation>
    </message>
    <message>
        <source>Search every (seconds):</source>
        <translation>Suchen alle (Sekunden):</translation>
    </message>
</context>
<context>
    <name>zendrika::WatchNotices</name>
    <message numerus="yes">
        <source>%n new devices on %1</source>
        <extracomment>A notification while watching; %1 is the adapter, as lab0.</extracomment>
        <translation>
            <numerusform>%n neues Gerät an %1</numerusform>
            <numerusform>%n neue Geräte an %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices changed on %1</source>
        <translation>
            <numerusform>%n Gerät an %1 geändert</numerusform>
            <numerusform>%n Geräte an %1 geändert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices not answering on %1</source>
        <translation>
            <numerusform>%n Gerät an %1 antwortet nicht</numerusform>
            <numerusform>%n Geräte an %1 antworten nicht</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices back on %1</source>
        <translation>
            <numerusform>%n Gerät an %1 wieder da</numerusform>
            <numerusform>%n Geräte an %1 wieder da</numerusform>
        </translation>
    </message>
    <message>
        <source>was %1</source>
        <translation>war %1</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiteres</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Notify While Watching</source>
        <translation>Beim Beobachten be&amp;nachrichtigen</translation>
    </message>
</context>
<context>
    <name>zendrika::WindowRecord</name>
    <message>
        <source>Not recording: %1</source>
        <translation>Keine Aufzeichnung: %1</translation>
    </message>
    <message>
        <source>first seen %1</source>
        <translation>zuerst gesehen %1</translation>
    </message>
    <message>
        <source>was %1 until %2</source>
        <extracomment>%1 is what the device had (its address, and mask or name where those changed).</extracomment>
        <translation>war %1 bis %2</translation>
    </message>
    <message>
        <source>not answering since %1</source>
        <translation>antwortet nicht seit %1</translation>
    </message>
</context>
</TS>
