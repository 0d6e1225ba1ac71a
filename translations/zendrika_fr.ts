<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>DeviceListExport</name>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>Fichiers CSV (*.csv);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>The list could not be saved to %1: %2.</source>
        <translation>La liste n&apos;a pas pu être enregistrée dans %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Save List As</source>
        <translation>Enregistrer la liste sous</translation>
    </message>
</context>
<context>
    <name>PlanTexts</name>
    <message>
        <source>There is no field &quot;%1&quot; at position %2 of the name pattern; the fields are {n}, {n:03}, {mac} and {name}.</source>
        <translation>Le champ «&#xa0;%1&#xa0;» à la position %2 du modèle de noms n&apos;existe pas&#xa0;; les champs sont {n}, {n:03}, {mac} et {name}.</translation>
    </message>
    <message>
        <source>The &quot;{&quot; at position %1 of the name pattern has no &quot;}&quot;.</source>
        <translation>L&apos;accolade «&#xa0;{&#xa0;» à la position %1 du modèle de noms n&apos;est pas fermée par «&#xa0;}&#xa0;».</translation>
    </message>
    <message>
        <source>The &quot;}&quot; at position %1 of the name pattern has no &quot;{&quot;.</source>
        <translation>L&apos;accolade «&#xa0;}&#xa0;» à la position %1 du modèle de noms n&apos;est pas ouverte par «&#xa0;{&#xa0;».</translation>
    </message>
    <message numerus="yes">
        <source>The subnet runs out: from %1 on, no free address is left for %2 of the %n devices.</source>
        <translation>
            <numerusform>Le sous-réseau ne suffit pas&#xa0;: à partir de %1, plus aucune adresse libre pour %2 appareil sur %n.</numerusform>
            <numerusform>Le sous-réseau ne suffit pas&#xa0;: à partir de %1, plus aucune adresse libre pour %2 des %n appareils.</numerusform>
        </translation>
    </message>
    <message>
        <source>planned</source>
        <translation>prévu</translation>
    </message>
    <message>
        <source>left out</source>
        <translation>écarté</translation>
    </message>
    <message>
        <source>configured</source>
        <translation>configuré</translation>
    </message>
    <message>
        <source>in use, skipped</source>
        <translation>occupée, ignoré</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>pas de réponse</translation>
    </message>
    <message>
        <source>disagrees</source>
        <translation>diffère</translation>
    </message>
    <message>
        <source>send failed</source>
        <translation>échec de l&apos;envoi</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>non vérifiée</translation>
    </message>
    <message>
        <source>ambiguous MAC</source>
        <translation>MAC ambiguë</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>interrompu</translation>
    </message>
    <message>
        <source>conflict with</source>
        <translation>conflit avec</translation>
    </message>
    <message>
        <source>changed since</source>
        <translation>modifié depuis</translation>
    </message>
    <message>
        <source>not sent</source>
        <translation>non envoyé</translation>
    </message>
    <message>
        <source>The first address %1 cannot be given to a device.</source>
        <translation>La première adresse %1 ne peut pas être attribuée à un appareil.</translation>
    </message>
    <message>
        <source>The mask %1 is not a subnet mask.</source>
        <translation>Le masque %1 n&apos;est pas un masque de sous-réseau.</translation>
    </message>
    <message>
        <source>The name for %1 is refused: %2.</source>
        <translation>Le nom pour %1 est refusé&#xa0;: %2.</translation>
    </message>
    <message>
        <source>There is no device to configure.</source>
        <translation>Il n&apos;y a aucun appareil à configurer.</translation>
    </message>
    <message>
        <source>No device can be given an address from %1: each is left out.</source>
        <translation>Aucun appareil ne peut recevoir d&apos;adresse à partir de %1&#xa0;: tous sont écartés.</translation>
    </message>
    <message>
        <source>it already has the address %1</source>
        <translation>il a déjà l&apos;adresse %1</translation>
    </message>
    <message>
        <source>it is listed twice</source>
        <translation>il figure deux fois dans la liste</translation>
    </message>
    <message>
        <source>the adapter it answered on is not known</source>
        <translation>la carte réseau par laquelle il a répondu n&apos;est pas connue</translation>
    </message>
    <message>
        <source>the adapter it answered on is no longer there</source>
        <translation>la carte réseau par laquelle il a répondu n&apos;existe plus</translation>
    </message>
    <message>
        <source>its adapter %1 has no IPv4 address</source>
        <translation>sa carte réseau %1 n&apos;a pas d&apos;adresse IPv4</translation>
    </message>
    <message>
        <source>%1 is not on the subnet of its adapter %2 (%3)</source>
        <translation>%1 n&apos;est pas dans le sous-réseau de sa carte réseau %2 (%3)</translation>
    </message>
    <message>
        <source>no free address is left from %1 on for its adapter %2</source>
        <translation>plus aucune adresse libre à partir de %1 pour sa carte réseau %2</translation>
    </message>
    <message>
        <source>the name is empty</source>
        <translation>le nom est vide</translation>
    </message>
    <message>
        <source>the name is %1 bytes long; at most %2 fit</source>
        <translation>le nom fait %1 octets&#xa0;; %2 au plus tiennent</translation>
    </message>
    <message>
        <source>the name &quot;%1&quot; is planned for %2 as well</source>
        <translation>le nom «&#xa0;%1&#xa0;» est aussi prévu pour %2</translation>
    </message>
    <message>
        <source>the name pattern is refused: the host name has a control character</source>
        <translation>le modèle de noms est refusé&#xa0;: le nom d&apos;hôte contient un caractère de contrôle</translation>
    </message>
    <message>
        <source>the name pattern is refused: the host name &quot;%1&quot; has characters beyond Latin-1 (or is not UTF-8)</source>
        <translation>le modèle de noms est refusé&#xa0;: le nom d&apos;hôte «&#xa0;%1&#xa0;» contient des caractères hors Latin-1 (ou n&apos;est pas en UTF-8)</translation>
    </message>
    <message>
        <source>%1: %2 %3 &quot;%4&quot;</source>
        <translation>%1&#xa0;: %2 %3 «&#xa0;%4&#xa0;»</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>the checks before sending refuse it</source>
        <translation>la vérification avant l’envoi le refuse</translation>
    </message>
    <message>
        <source>this PC</source>
        <translation>ce PC</translation>
    </message>
    <message>
        <source>sent, no verdict</source>
        <translation>envoyé, sans verdict</translation>
    </message>
    <message>
        <source>invalid MAC: all zeros, broadcast or multicast, no device&apos;s own</source>
        <translation>MAC invalide : que des zéros, diffusion ou multidiffusion, celle d&apos;aucun appareil</translation>
    </message>
    <message>
        <source>its name is empty, and the name pattern &quot;%1&quot; gives it no other</source>
        <translation>son nom est vide, et le modèle de nom « %1 » ne lui en donne pas d&apos;autre</translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>could not send</source>
        <translation>envoi impossible</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Recherche...</translation>
    </message>
    <message>
        <source>Searching %1...</source>
        <translation>Recherche via %1...</translation>
    </message>
    <message>
        <source>No devices found</source>
        <translation>Aucun appareil trouvé</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for %1 (up to %n s)...</source>
        <extracomment>%1 is the device&apos;s MAC address.</extracomment>
        <translation>
            <numerusform>Attente de %1 (jusqu&apos;à %n s)...</numerusform>
            <numerusform>Attente de %1 (jusqu&apos;à %n s)...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln adapter(s)</source>
        <comment>on how many adapters</comment>
        <translation>
            <numerusform>%Ln carte réseau</numerusform>
            <numerusform>%Ln cartes réseau</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln device(s) on %1, %2 unconfigured</source>
        <extracomment>%1 is &quot;N adapter(s)&quot;, %2 the number of unconfigured devices.</extracomment>
        <translation>
            <numerusform>%Ln appareil sur %1, non configurés&#xa0;: %2</numerusform>
            <numerusform>%Ln appareils sur %1, non configurés&#xa0;: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln new</source>
        <translation>
            <numerusform>%Ln nouveau</numerusform>
            <numerusform>%Ln nouveaux</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln changed</source>
        <translation>
            <numerusform>%Ln modifié</numerusform>
            <numerusform>%Ln modifiés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not answering</source>
        <translation>
            <numerusform>%Ln ne répond pas</numerusform>
            <numerusform>%Ln ne répondent pas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln back</source>
        <translation>
            <numerusform>%Ln de retour</numerusform>
            <numerusform>%Ln de retour</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TableControls</name>
    <message>
        <source>&amp;View</source>
        <translation>Affic&amp;hage</translation>
    </message>
    <message>
        <source>&amp;Sort By</source>
        <translation>&amp;Trier par</translation>
    </message>
    <message>
        <source>&amp;IP Address</source>
        <translation>Adresse &amp;IP</translation>
    </message>
    <message>
        <source>&amp;MAC Address</source>
        <translation>Adresse &amp;MAC</translation>
    </message>
    <message>
        <source>&amp;Subnet Mask</source>
        <translation>Masque de &amp;sous-réseau</translation>
    </message>
    <message>
        <source>&amp;Host Name</source>
        <translation>&amp;Nom d&apos;hôte</translation>
    </message>
    <message>
        <source>&amp;Order of Arrival</source>
        <translation>&amp;Ordre d&apos;arrivée</translation>
    </message>
    <message>
        <source>&amp;Filter</source>
        <translation>&amp;Filtrer</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>Shows the rows that contain the text, the addresses in a subnet such as 10.9.0.0/24, or the unconfigured devices</source>
        <translation>Affiche les lignes qui contiennent le texte, les adresses d&apos;un sous-réseau comme 10.9.0.0/24 ou, avec «&#xa0;unconfigured&#xa0;», les appareils non configurés</translation>
    </message>
    <message>
        <source>Filter (Ctrl+F)</source>
        <translation>Filtrer (Ctrl+F)</translation>
    </message>
    <message numerus="yes">
        <source>%Ln of %L1 shown</source>
        <translation>
            <numerusform>%Ln affiché sur %L1</numerusform>
            <numerusform>%Ln affichés sur %L1</numerusform>
        </translation>
    </message>
    <message>
        <source>unconfigured</source>
        <extracomment>Typed into the filter, keeps the devices that report 0.0.0.0; the English word is taken as well. In small letters, as a technician would type it; several separated by &quot;|&quot;, the first named in the filter&apos;s tooltip (the status line&apos;s word among them).</extracomment>
        <translation>non configuré|non configurés</translation>
    </message>
    <message>
        <source>Text, a subnet such as 10.9.0.0/24, or &quot;%1&quot; for the devices that report 0.0.0.0</source>
        <extracomment>%1 is the word for the unconfigured devices.</extracomment>
        <translation>Texte, sous-réseau comme 10.9.0.0/24, ou «&#xa0;%1&#xa0;» pour les appareils qui indiquent 0.0.0.0</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>Network problem.  Please try again.</source>
        <translation>Problème de réseau.  Veuillez réessayer.</translation>
    </message>
    <message>
        <source>No devices found.  Please verify setup and try again.</source>
        <translation>Aucun appareil trouvé.  Veuillez vérifier l&apos;installation et réessayer.</translation>
    </message>
    <message>
        <source>No valid network adapter found.  Please try again.</source>
        <translation>Aucune carte réseau valide trouvée.  Veuillez réessayer.</translation>
    </message>
    <message>
        <source>No Adapter found.  Please try again.</source>
        <translation>Aucune carte réseau trouvée.  Veuillez réessayer.</translation>
    </message>
    <message>
        <source>This version of Windows is not supported.</source>
        <translation>Cette version de Windows n&apos;est pas prise en charge.</translation>
    </message>
    <message>
        <source>Not a valid entry.</source>
        <translation>Saisie non valide.</translation>
    </message>
    <message>
        <source> is not a valid entry.  Must be less than 256</source>
        <translation> n&apos;est pas une saisie valide.  Doit être inférieur à 256</translation>
    </message>
    <message>
        <source>The Subnet Mask entered is not the same subnet mask set for this PC.
Once this subnet mask is set, this PC will be unable to communicate with the device.
Do you wish to continue?</source>
        <translation>Le masque de sous-réseau saisi n&apos;est pas celui de ce PC.
Une fois ce masque de sous-réseau défini, ce PC ne pourra plus communiquer avec l&apos;appareil.
Voulez-vous continuer&#xa0;?</translation>
    </message>
    <message>
        <source>The IP address entered is not on the same subnet as this PC.
Once this IP address is set, this PC will be unable to communicate with the device.
Do you wish to continue?</source>
        <translation>L&apos;adresse IP saisie n&apos;est pas dans le sous-réseau de ce PC.
Une fois cette adresse IP définie, ce PC ne pourra plus communiquer avec l&apos;appareil.
Voulez-vous continuer&#xa0;?</translation>
    </message>
    <message>
        <source>The host name is longer than a device accepts.  Please shorten it to 230 characters or fewer.</source>
        <translation>Le nom d&apos;hôte est plus long que ce qu&apos;un appareil accepte.  Veuillez le ramener à 230 caractères au plus.</translation>
    </message>
    <message>
        <source> is already used by %1.</source>
        <translation> est déjà utilisée par %1.</translation>
    </message>
    <message>
        <source> is already used by this PC.</source>
        <translation> est déjà utilisée par ce PC.</translation>
    </message>
    <message>
        <source> is already used by another host on the network (%1).</source>
        <translation> est déjà utilisée par un autre hôte du réseau (%1).</translation>
    </message>
    <message>
        <source>Two hosts with one address cannot both be reached.
Do you wish to continue?</source>
        <translation>Deux hôtes ayant la même adresse ne peuvent pas être joints tous les deux.
Voulez-vous continuer&#xa0;?</translation>
    </message>
    <message>
        <source>No free address was found on the subnet of the device&apos;s adapter.</source>
        <translation>Aucune adresse libre n&apos;a été trouvée dans le sous-réseau de la carte réseau de l&apos;appareil.</translation>
    </message>
    <message>
        <source>Free addresses cannot be looked for: the device&apos;s adapter is gone or has no IPv4 address.</source>
        <translation>Impossible de chercher des adresses libres&#xa0;: la carte réseau de l&apos;appareil a disparu ou n&apos;a pas d&apos;adresse IPv4.</translation>
    </message>
    <message>
        <source>Configure Several Devices</source>
        <translation>Configurer un lot d&apos;appareils</translation>
    </message>
    <message>
        <source>Configure Several...</source>
        <translation>Configurer un lot...</translation>
    </message>
    <message>
        <source>&amp;First address:</source>
        <translation>&amp;Première adresse&#xa0;:</translation>
    </message>
    <message>
        <source>Subnet &amp;mask:</source>
        <translation>&amp;Masque de sous-réseau&#xa0;:</translation>
    </message>
    <message>
        <source>Host &amp;names:</source>
        <translation>&amp;Noms d&apos;hôte&#xa0;:</translation>
    </message>
    <message>
        <source>{n} counter, {n:03} padded, {mac}, {name}</source>
        <translation>{n} compteur, {n:03} avec zéros, {mac}, {name}</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Aperçu</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Démarrer</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>Arrê&amp;ter</translation>
    </message>
    <message>
        <source>Save &amp;Results As...</source>
        <translation>Enregistrer les &amp;résultats sous...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Checking the addresses...</source>
        <translation>Vérification des adresses...</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>non vérifiée</translation>
    </message>
    <message>
        <source>free</source>
        <translation>libre</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>No Device Found</source>
        <translation>Aucun appareil trouvé</translation>
    </message>
    <message>
        <source>Winsock Startup Error</source>
        <translation>Erreur de démarrage Winsock</translation>
    </message>
    <message>
        <source>WSASocket Error</source>
        <translation>Erreur WSASocket</translation>
    </message>
    <message>
        <source>Broadcast Error</source>
        <translation>Erreur de diffusion</translation>
    </message>
    <message>
        <source>Bind Error</source>
        <translation>Erreur de liaison (bind)</translation>
    </message>
    <message>
        <source>Hostname Error 1</source>
        <translation>Erreur de nom d&apos;hôte 1</translation>
    </message>
    <message>
        <source>Hostname Error 2</source>
        <translation>Erreur de nom d&apos;hôte 2</translation>
    </message>
    <message>
        <source>Adatper Error</source>
        <translation>Erreur de carte réseau</translation>
    </message>
    <message>
        <source>Subnet Error</source>
        <translation>Erreur de sous-réseau</translation>
    </message>
    <message>
        <source>IP Address Error</source>
        <translation>Erreur d&apos;adresse IP</translation>
    </message>
    <message>
        <source>Host Name Too Long</source>
        <translation>Nom d&apos;hôte trop long</translation>
    </message>
    <message>
        <source>Address In Use</source>
        <translation>Adresse déjà utilisée</translation>
    </message>
    <message>
        <source>Next Free</source>
        <translation>Prochaine libre</translation>
    </message>
    <message numerus="yes">
        <source>%L1 of %Ln devices configured.</source>
        <translation>
            <numerusform>%L1 sur %Ln appareil configuré.</numerusform>
            <numerusform>%L1 sur %Ln appareils configurés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped: %L1 of %Ln devices configured.</source>
        <translation>
            <numerusform>Arrêté&#xa0;: %L1 sur %Ln appareil configuré.</numerusform>
            <numerusform>Arrêté&#xa0;: %L1 sur %Ln appareils configurés.</numerusform>
        </translation>
    </message>
    <message>
        <source> could not be checked: nothing on the network said whether another host uses it.
Do you wish to continue?</source>
        <translation> n&apos;a pas pu être vérifiée&#xa0;: personne sur le réseau n&apos;a indiqué si un autre hôte l&apos;utilise.
Voulez-vous continuer&#xa0;?</translation>
    </message>
    <message>
        <source>%L1 of the planned addresses could not be checked: nothing on the network said whether another host uses them.
Do you wish to continue?</source>
        <translation>%L1 des adresses prévues n&apos;ont pas pu être vérifiées&#xa0;: personne sur le réseau n&apos;a indiqué si un autre hôte les utilise.
Voulez-vous continuer&#xa0;?</translation>
    </message>
    <message>
        <source>Another device answers with this MAC address.</source>
        <translation>Un autre appareil répond avec cette adresse MAC.</translation>
    </message>
    <message>
        <source>Another device answers with the MAC address %1.  A setting sent to it would reach both devices, so none is sent.</source>
        <translation>Un autre appareil répond avec l&apos;adresse MAC %1.  Un réglage envoyé à cette adresse atteindrait les deux appareils&#xa0;: rien n&apos;est donc envoyé.</translation>
    </message>
    <message>
        <source>Address Not Checked</source>
        <translation>Adresse non vérifiée</translation>
    </message>
    <message>
        <source>Ambiguous MAC Address</source>
        <translation>Adresse MAC ambiguë</translation>
    </message>
    <message>
        <source>Address Conflict</source>
        <translation>Conflit d&apos;adresses</translation>
    </message>
    <message>
        <source>The device agreed to %1, but %2 holds that address too.  Give one of them another address.</source>
        <translation>L&apos;appareil a accepté %1, mais %2 utilise aussi cette adresse.  Donnez une autre adresse à l&apos;un des deux.</translation>
    </message>
    <message>
        <source>Device Changed</source>
        <translation>Appareil modifié</translation>
    </message>
    <message>
        <source>The device agreed to %1, but the search afterwards finds it elsewhere or not at all.  Another PC may have configured it meanwhile.</source>
        <translation>L&apos;appareil a accepté %1, mais la recherche qui a suivi le trouve ailleurs ou ne le trouve plus.  Un autre PC l&apos;a peut-être configuré entre-temps.</translation>
    </message>
    <message>
        <source>Changed since the preview: press Preview again.</source>
        <translation>Modifié depuis l’aperçu&#xa0;: cliquez de nouveau sur «&#xa0;Aperçu&#xa0;».</translation>
    </message>
    <message>
        <source>The device agreed to %1, but this PC holds that address too.  Give the device another address.</source>
        <translation>L&apos;appareil a accepté %1, mais ce PC utilise aussi cette adresse.  Donnez une autre adresse à l&apos;appareil.</translation>
    </message>
</context>
<context>
    <name>zendrika::AboutBox</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Built with Qt %1 (LGPL-3.0), SQLite %2 (public domain), CLI11 %3 (BSD-3-Clause) and nlohmann-json %4 (MIT).</source>
        <translation>Construit avec Qt %1 (LGPL-3.0), SQLite %2 (domaine public), CLI11 %3 (BSD-3-Clause) et nlohmann-json %4 (MIT).</translation>
    </message>
    <message>
        <source>Zendrika icon</source>
        <translation>Icône de Zendrika</translation>
    </message>
    <message>
        <source>License: %1</source>
        <translation>Licence&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>zendrika::ActLogModel</name>
    <message>
        <source>window</source>
        <translation>fenêtre</translation>
    </message>
    <message>
        <source>Configure Several</source>
        <translation>Configurer un lot</translation>
    </message>
    <message>
        <source>command line (%1)</source>
        <extracomment>%1 is the command, as typed: set, batch or assign.</extracomment>
        <translation>ligne de commande (%1)</translation>
    </message>
</context>
<context>
    <name>zendrika::CommissioningLog</name>
    <message>
        <source>Commissioning Log</source>
        <translation>Journal de mise en service</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>Acts</source>
        <translation>Opérations</translation>
    </message>
    <message>
        <source>&amp;Save As...</source>
        <translation>&amp;Enregistrer sous...</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Save Commissioning Log As</source>
        <translation>Enregistrer le journal de mise en service sous</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>Carte réseau</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>Adresse MAC</translation>
    </message>
    <message>
        <source>IP Before</source>
        <translation>IP avant</translation>
    </message>
    <message>
        <source>Mask Before</source>
        <translation>Masque avant</translation>
    </message>
    <message>
        <source>Name Before</source>
        <translation>Nom avant</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Masque de sous-réseau</translation>
    </message>
    <message>
        <source>Host Name</source>
        <translation>Nom d&apos;hôte</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Vérification</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message numerus="yes">
        <source>%n entry(ies) shown</source>
        <translation>
            <numerusform>%n entrée affichée</numerusform>
            <numerusform>%n entrées affichées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(ies) shown so far, more as the list is scrolled down</source>
        <translation>
            <numerusform>%n entrée affichée pour l’instant, d’autres en faisant défiler la liste</numerusform>
            <numerusform>%n entrées affichées pour l’instant, d’autres en faisant défiler la liste</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zendrika::CommissioningReportDialog</name>
    <message>
        <source>any</source>
        <translation>indifférent</translation>
    </message>
    <message>
        <source>Commissioning Report</source>
        <translation>Rapport de mise en service</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>the site or cabinet</source>
        <translation>le site ou l&apos;armoire</translation>
    </message>
    <message>
        <source>Technician</source>
        <translation>Technicien</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Du</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>Au</translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation>&amp;Titre&#xa0;:</translation>
    </message>
    <message>
        <source>T&amp;echnician:</source>
        <translation>T&amp;echnicien&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Period, from and until:</source>
        <translation>&amp;Période, du et au&#xa0;:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Save as &amp;PDF...</source>
        <translation>Enregistrer en &amp;PDF...</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>Enregistrer en PDF</translation>
    </message>
    <message>
        <source>Save as &amp;HTML...</source>
        <translation>Enregistrer en &amp;HTML...</translation>
    </message>
    <message>
        <source>Save as HTML</source>
        <translation>Enregistrer en HTML</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>Operating system</source>
        <translation>Système d&apos;exploitation</translation>
    </message>
    <message>
        <source>Adapters</source>
        <translation>Cartes réseau</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>Carte réseau</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>Adresse MAC</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Masque de sous-réseau</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Période</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>du %1</translation>
    </message>
    <message>
        <source>until %1</source>
        <translation>au %1</translation>
    </message>
    <message>
        <source>every act recorded</source>
        <translation>tous les actes enregistrés</translation>
    </message>
    <message>
        <source>Written</source>
        <translation>Établi le</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Résumé</translation>
    </message>
    <message>
        <source>Devices commissioned</source>
        <translation>Appareils mis en service</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>Conflits</translation>
    </message>
    <message>
        <source>Refused</source>
        <translation>Refusés</translation>
    </message>
    <message>
        <source>Not answering</source>
        <translation>Sans réponse</translation>
    </message>
    <message>
        <source>Other results</source>
        <translation>Autres résultats</translation>
    </message>
    <message>
        <source>Set requests</source>
        <translation>Requêtes de configuration</translation>
    </message>
    <message>
        <source>Host Name</source>
        <translation>Nom d&apos;hôte</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Vérification</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>No set request was recorded in this period.</source>
        <translation>Aucune requête de configuration n&apos;a été enregistrée pendant cette période.</translation>
    </message>
    <message>
        <source>Handed over</source>
        <translation>Remis</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>Client</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Save Report as PDF</source>
        <translation>Enregistrer le rapport en PDF</translation>
    </message>
    <message>
        <source>PDF files (*.pdf);;All files (*)</source>
        <translation>Fichiers PDF (*.pdf);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Save Report as HTML</source>
        <translation>Enregistrer le rapport en HTML</translation>
    </message>
    <message>
        <source>HTML files (*.html *.htm);;All files (*)</source>
        <translation>Fichiers HTML (*.html *.htm);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>The report could not be saved to %1: %2.</source>
        <translation>Le rapport n&apos;a pas pu être enregistré dans %1&#xa0;: %2.</translation>
    </message>
</context>
<context>
    <name>zendrika::ConfigureSeveralDialog</name>
    <message>
        <source>%1 octet %2</source>
        <translation>%1, octet %2</translation>
    </message>
    <message>
        <source>Host name pattern</source>
        <translation>Modèle des noms d&apos;hôte</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>Adresse MAC</translation>
    </message>
    <message>
        <source>Present Name</source>
        <translation>Nom actuel</translation>
    </message>
    <message>
        <source>Planned Address</source>
        <translation>Adresse prévue</translation>
    </message>
    <message>
        <source>Planned Name</source>
        <translation>Nom prévu</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Bilan</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Save Results As</source>
        <translation>Enregistrer les résultats sous</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Load Plan...</source>
        <translation>Charger un plan...</translation>
    </message>
    <message>
        <source>Load Plan</source>
        <translation>Charger un plan</translation>
    </message>
    <message>
        <source>Plans (*.csv *.txt);;All files (*)</source>
        <translation>Plans (*.csv *.txt);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>Impossible de lire %1.</translation>
    </message>
    <message>
        <source>%1 is no plan: %2.</source>
        <translation>%1 n&apos;est pas un plan : %2.</translation>
    </message>
    <message>
        <source>%1 of %2 rows of the plan can be sent.</source>
        <translation>%1 lignes du plan sur %2 peuvent être envoyées.</translation>
    </message>
    <message>
        <source>invalid: %1</source>
        <translation>invalide : %1</translation>
    </message>
    <message>
        <source>not listed</source>
        <translation>absent de la liste</translation>
    </message>
    <message>
        <source>another device answers with this MAC</source>
        <translation>un autre appareil répond avec cette MAC</translation>
    </message>
    <message>
        <source>already configured (%1)</source>
        <translation>déjà configuré (%1)</translation>
    </message>
    <message>
        <source>line %1 plans this address as well</source>
        <translation>la ligne %1 prévoit aussi cette adresse</translation>
    </message>
    <message>
        <source>invalid: the network or broadcast address of its subnet</source>
        <translation>invalide : adresse de réseau ou de diffusion de son sous-réseau</translation>
    </message>
    <message>
        <source>invalid: its mask leaves out this PC&apos;s subnet</source>
        <translation>invalide : son masque exclut le sous-réseau de ce PC</translation>
    </message>
    <message>
        <source>in use by this PC</source>
        <translation>occupée par ce PC</translation>
    </message>
    <message>
        <source>in use by %1 (%2)</source>
        <translation>occupée par %1 (%2)</translation>
    </message>
    <message>
        <source>in use by %1, another host on the network</source>
        <translation>occupée par %1, un autre hôte du réseau</translation>
    </message>
    <message>
        <source>Planned Mask</source>
        <translation>Masque prévu</translation>
    </message>
    <message>
        <source>last seen held by %1 (%2) on %3</source>
        <translation>vue occupée en dernier par %1 (%2) le %3</translation>
    </message>
</context>
<context>
    <name>zendrika::DbusDesktopNotifier</name>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
</context>
<context>
    <name>zendrika::DeviceModel</name>
    <message>
        <source>on %1</source>
        <translation>sur %1</translation>
    </message>
</context>
<context>
    <name>zendrika::DeviceTable</name>
    <message>
        <source>Devices</source>
        <translation>Appareils</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>Adresse MAC</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Masque de sous-réseau</translation>
    </message>
    <message>
        <source>Host Name</source>
        <translation>Nom d&apos;hôte</translation>
    </message>
    <message>
        <source>Device table columns</source>
        <translation>Colonnes du tableau des appareils</translation>
    </message>
    <message>
        <source>Device table</source>
        <translation>Tableau des appareils</translation>
    </message>
</context>
<context>
    <name>zendrika::MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Save List &amp;As...</source>
        <translation>Enregistrer la liste &amp;sous...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>PC Information</source>
        <translation>Informations sur le PC</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Configure Several</source>
        <translation>Configurer un lot</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Commissioning &amp;Log...</source>
        <translation>&amp;Journal de mise en service...</translation>
    </message>
    <message>
        <source>Sea&amp;rch</source>
        <translation>&amp;Rechercher</translation>
    </message>
    <message>
        <source>Commissioning &amp;Report...</source>
        <translation>&amp;Rapport de mise en service...</translation>
    </message>
</context>
<context>
    <name>zendrika::ParameterDialog</name>
    <message>
        <source>Change Parameters</source>
        <translation>Modifier les paramètres</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>SubNet Mask</source>
        <translation>Masque de sous-réseau</translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <translation>Masque de sous-réseau</translation>
    </message>
    <message>
        <source>IP address octet %1</source>
        <translation>Adresse IP, octet %1</translation>
    </message>
    <message>
        <source>Subnet mask octet %1</source>
        <translation>Masque de sous-réseau, octet %1</translation>
    </message>
    <message>
        <source>Host name</source>
        <translation>Nom d&apos;hôte</translation>
    </message>
    <message>
        <source>Host Name</source>
        <translation>Nom d&apos;hôte</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>Adresse MAC</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>Adresse MAC</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&amp;Next Free</source>
        <translation>&amp;Prochaine libre</translation>
    </message>
    <message>
        <source>Next Free</source>
        <translation>Prochaine libre</translation>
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
        <translation>IP statique</translation>
    </message>
    <message>
        <source>PC Information</source>
        <translation>Ce PC</translation>
    </message>
    <message>
        <source>HostName</source>
        <translation>Nom d&apos;hôte</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>Système d&apos;exploitation</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>Adresse MAC</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Masque de sous-réseau</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Passerelle</translation>
    </message>
    <message>
        <source>Adapter Description</source>
        <translation>Description de la carte réseau</translation>
    </message>
    <message>
        <source>Address Type</source>
        <translation>Type d&apos;adresse</translation>
    </message>
</context>
<context>
    <name>zendrika::WatchControl</name>
    <message>
        <source>&amp;Watch</source>
        <translation>&amp;Surveiller</translation>
    </message>
    <message numerus="yes">
        <source>Watch &amp;Interval (%n s)...</source>
        <extracomment>The item that sets how often Watch searches; %n is its interval in seconds.</extracomment>
        <translation>
            <numerusform>&amp;Intervalle de surveillance (%n s)...</numerusform>
            <numerusform>&amp;Intervalle de surveillance (%n s)...</numerusform>
        </translation>
    </message>
    <message>
        <source>Watch Interval</source>
        <translation>Intervalle de surveillance</translation>
    </message>
    <message>
        <source>Search every (seconds):</source>
        <translation>Rechercher toutes les (secondes)&#xa0;:</translation>
    </message>
</context>
<context>
    <name>zendrika::WatchNotices</name>
    <message numerus="yes">
        <source>%n new devices on %1</source>
        <extracomment>A notification while watching; %1 is the adapter, as lab0.</extracomment>
        <translation>
            <numerusform>%n nouvel appareil sur %1</numerusform>
            <numerusform>%n nouveaux appareils sur %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices changed on %1</source>
        <translation>
            <numerusform>%n appareil modifié sur %1</numerusform>
            <numerusform>%n appareils modifiés sur %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices not answering on %1</source>
        <translation>
            <numerusform>%n appareil ne répond plus sur %1</numerusform>
            <numerusform>%n appareils ne répondent plus sur %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices back on %1</source>
        <translation>
            <numerusform>%n appareil de retour sur %1</numerusform>
            <numerusform>%n appareils de retour sur %1</numerusform>
        </translation>
    </message>
    <message>
        <source>was %1</source>
        <translation>était %1</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Notify While Watching</source>
        <translation>&amp;Notifier pendant la surveillance</translation>
    </message>
</context>
<context>
    <name>zendrika::WindowRecord</name>
    <message>
        <source>Not recording: %1</source>
        <translation>Pas d&apos;enregistrement&#xa0;: %1</translation>
    </message>
    <message>
        <source>first seen %1</source>
        <translation>vu pour la première fois %1</translation>
    </message>
    <message>
        <source>was %1 until %2</source>
        <extracomment>%1 is what the device had (its address, and mask or name where those changed).</extracomment>
        <translation>était %1 jusqu&apos;à %2</translation>
    </message>
    <message>
        <source>not answering since %1</source>
        <translation>ne répond plus depuis %1</translation>
    </message>
</context>
</TS>
