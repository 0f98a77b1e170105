<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BitmapNavBase</name>
    <message>
        <source>BitmapNav</source>
        <translation>BitmapNav</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Goes into scroll mode.</source>
        <translation>Schaltet in den Verschiebemodus.</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zooms in with a click on the preview.</source>
        <translation>Vergrößert mit einem Klick auf die Vorschau.</translation>
    </message>
    <message>
        <source>UnZoom</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Zooms out with a click on the preview.</source>
        <translation>Verkleinert mit einem Klick auf die Vorschau.</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Stift</translation>
    </message>
    <message>
        <source>A pen to manually set positions by clicking on the preview.</source>
        <translation>Ein Stift, mit dem Positionen per Klick auf die Vorschau von Hand gesetzt werden.</translation>
    </message>
    <message>
        <source>Rubber</source>
        <translation>Radiergummi</translation>
    </message>
    <message>
        <source>A rubber to delete positions by clicking on the preview.</source>
        <translation>Ein Radiergummi, mit dem Positionen per Klick auf die Vorschau gelöscht werden.</translation>
    </message>
    <message>
        <source>Shows the whole picture; the frame marks the part shown in the preview. Click or drag in it to move the preview there.</source>
        <translation>Zeigt das ganze Bild; der Rahmen markiert den Ausschnitt der Vorschau. Ein Klick oder Ziehen darin verschiebt die Vorschau dorthin.</translation>
    </message>
</context>
<context>
    <name>CloudsGUI</name>
    <message>
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Coverage</source>
        <translation>Bedeckung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Smoothness</source>
        <translation>Glätte</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Mutation speed</source>
        <translation>Wandeltempo</translation>
    </message>
    <message>
        <source>Moving speed</source>
        <translation>Zugtempo</translation>
    </message>
    <message>
        <source>Repetitions</source>
        <translation>Wiederholung</translation>
    </message>
</context>
<context>
    <name>CloudsGUIBase</name>
    <message>
        <source>CloudsGUI</source>
        <translation>CloudsGUI</translation>
    </message>
    <message>
        <source>Here, different types of clouds can be defined.</source>
        <translation>Hier werden die verschiedenen Wolkenarten festgelegt.</translation>
    </message>
    <message>
        <source>Cumulus clouds</source>
        <translation>Haufenwolken</translation>
    </message>
    <message>
        <source>Sets the density of the cumulus clouds. If its 0, there are no cumulus clouds at all.</source>
        <translation>Legt die Dichte der Haufenwolken fest. Bei 0 gibt es überhaupt keine Haufenwolken.</translation>
    </message>
    <message>
        <source>Defines the length of a cumulus cloud in the direction of its movement.</source>
        <translation>Legt die Länge einer Haufenwolke in ihrer Zugrichtung fest.</translation>
    </message>
    <message>
        <source>Sets the speed for movement and changing of chape for the cumulus clouds.</source>
        <translation>Legt fest, wie schnell die Haufenwolken ziehen und ihre Form ändern.</translation>
    </message>
    <message>
        <source>Defines the height of the cumulus clouds.</source>
        <translation>Legt die Höhe der Haufenwolken fest.</translation>
    </message>
    <message>
        <source>Sets the width of the cumulus clouds.</source>
        <translation>Legt die Breite der Haufenwolken fest.</translation>
    </message>
    <message>
        <source>Shows a preview of the distribution of the cirrus-clouds.</source>
        <translation>Zeigt eine Vorschau der Verteilung der Federwolken.</translation>
    </message>
    <message>
        <source>Cirrus clouds</source>
        <translation>Federwolken</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>256x256</source>
        <translation>256x256</translation>
    </message>
    <message>
        <source>512x512</source>
        <translation>512x512</translation>
    </message>
    <message>
        <source>1024x1024</source>
        <translation>1024x1024</translation>
    </message>
    <message>
        <source>The resolution of the cirrus clouds. A higher resolution shows more detail, but takes longer to generate and needs more resources in the 3D mode.</source>
        <translation>Die Auflösung der Federwolken. Eine höhere Auflösung zeigt mehr Einzelheiten, braucht aber länger zum Erzeugen und mehr Ressourcen im 3D-Modus.</translation>
    </message>
    <message>
        <source>Defines the height of the cirrus clouds. Too low a value lets them touch the cumulus clouds.</source>
        <translation>Legt die Höhe der Federwolken fest. Bei zu kleinen Werten berühren sie die Haufenwolken.</translation>
    </message>
    <message>
        <source>The size of the cirrus clouds: big values give a few big clouds.</source>
        <translation>Die Größe der Federwolken: große Werte ergeben wenige große Wolken.</translation>
    </message>
    <message>
        <source>How much of the sky the cirrus clouds cover, in percent: 100% is overcast, 0% a clear sky.</source>
        <translation>Wie viel des Himmels die Federwolken bedecken, in Prozent: 100% ist bedeckt, 0% ein klarer Himmel.</translation>
    </message>
    <message>
        <source>The number of animation frames. More frames change more smoothly but need more resources; 1 means no animation.</source>
        <translation>Die Anzahl der Animationsbilder. Mehr Bilder ergeben weichere Übergänge, brauchen aber mehr Ressourcen; 1 bedeutet keine Animation.</translation>
    </message>
    <message>
        <source>Small values give the cirrus clouds sharp edges, big values soft ones.</source>
        <translation>Kleine Werte geben den Federwolken scharfe Ränder, große Werte weiche.</translation>
    </message>
    <message>
        <source>How often the cirrus texture repeats over the sky: more repetitions show more detail, but the repetition becomes visible.</source>
        <translation>Wie oft sich die Federwolkentextur über den Himmel wiederholt: mehr Wiederholungen zeigen mehr Einzelheiten, aber die Wiederholung wird sichtbar.</translation>
    </message>
    <message>
        <source>Defines how quickly cirrus clouds change shape.</source>
        <translation>Legt fest, wie schnell die Federwolken ihre Form ändern.</translation>
    </message>
    <message>
        <source>Sets the movement speed for the cirrus clouds.</source>
        <translation>Legt die Zuggeschwindigkeit der Federwolken fest.</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Start generating clouds</source>
        <translation>Wolken erzeugen</translation>
    </message>
    <message>
        <source>Generates the cirrus clouds.</source>
        <translation>Erzeugt die Federwolken.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel generating clouds</source>
        <translation>Erzeugen der Wolken abbrechen</translation>
    </message>
</context>
<context>
    <name>ConfigGUI</name>
    <message>
        <source>Quorvant</source>
        <translation>Quorvant</translation>
    </message>
    <message>
        <source>Can&apos;t find a display mode!</source>
        <translation>Kein Anzeigemodus gefunden!</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>Height based fog will only be visible at 32bit color depth.</source>
        <translation>Höhennebel ist nur bei 32 Bit Farbtiefe sichtbar.</translation>
    </message>
</context>
<context>
    <name>ConfigGUIBase</name>
    <message>
        <source>Quorvant | Config</source>
        <translation>Quorvant | Einstellungen</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>Terrain detail texture</source>
        <translation>Detailtextur des Geländes</translation>
    </message>
    <message>
        <source>Lays a fine detail texture over the ground when you come close to it. It makes the ground look sharper but costs video memory and some speed.</source>
        <translation>Legt eine feine Detailtextur über den Boden, wenn man ihm nahe kommt. Der Boden wirkt schärfer, es kostet aber Grafikspeicher und etwas Geschwindigkeit.</translation>
    </message>
    <message>
        <source>Terrain geometry</source>
        <translation>Geländegeometrie</translation>
    </message>
    <message>
        <source>Sets how many triangles the terrain is drawn with. More detail shows finer hills and valleys but lowers the frame rate.</source>
        <translation>Legt fest, mit wie vielen Dreiecken das Gelände gezeichnet wird. Mehr Details zeigen feinere Hügel und Täler, senken aber die Bildrate.</translation>
    </message>
    <message>
        <source>Low detail</source>
        <translation>Wenig Details</translation>
    </message>
    <message>
        <source>Middle detail</source>
        <translation>Mittlere Details</translation>
    </message>
    <message>
        <source>High detail</source>
        <translation>Viele Details</translation>
    </message>
    <message>
        <source>Full detail</source>
        <translation>Alle Details</translation>
    </message>
    <message>
        <source>Height based fog</source>
        <translation>Höhennebel</translation>
    </message>
    <message>
        <source>Fills the valleys with fog. It needs vertex and pixel shaders and is not offered on graphic cards without them.</source>
        <translation>Füllt die Täler mit Nebel. Er braucht Vertex- und Pixel-Shader und wird auf Grafikkarten ohne sie nicht angeboten.</translation>
    </message>
    <message>
        <source>Cloud shading</source>
        <translation>Wolkenschattierung</translation>
    </message>
    <message>
        <source>Shades the clouds by the light of the sun. Unshaded clouds need less memory, but only better graphic cards offer them.</source>
        <translation>Schattiert die Wolken nach dem Licht der Sonne. Unschattierte Wolken brauchen weniger Speicher, werden aber nur von besseren Grafikkarten angeboten.</translation>
    </message>
    <message>
        <source>Water reflection</source>
        <translation>Wasserspiegelung</translation>
    </message>
    <message>
        <source>Mirrors the landscape in the sea. It needs vertex and pixel shaders and is not offered on graphic cards without them.</source>
        <translation>Spiegelt die Landschaft im Meer. Sie braucht Vertex- und Pixel-Shader und wird auf Grafikkarten ohne sie nicht angeboten.</translation>
    </message>
    <message>
        <source>Sea reflection</source>
        <translation>Spiegelung im Meer</translation>
    </message>
    <message>
        <source>Defines the type of reflection. You get better performance if less elements are visible in reflection.</source>
        <translation>Legt die Art der Spiegelung fest. Je weniger sich spiegelt, desto schneller läuft es.</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation>Himmel</translation>
    </message>
    <message>
        <source>Sky and terrain</source>
        <translation>Himmel und Gelände</translation>
    </message>
    <message>
        <source>Sky, terrain, clouds and objects</source>
        <translation>Himmel, Gelände, Wolken, Objekte</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>Sets the screen size of the full screen mode. Choose only modes your graphic card and your monitor can handle. Height based fog shows only at 32 bit.</source>
        <translation>Legt die Bildschirmgröße des Vollbildmodus fest. Wählen Sie nur Modi, die Grafikkarte und Monitor beherrschen. Höhennebel ist nur bei 32 Bit sichtbar.</translation>
    </message>
    <message>
        <source>Antialiasing:</source>
        <translation>Antialiasing:</translation>
    </message>
    <message>
        <source>Sets intensity of antialiasing in fullscreen mode. Switch it off for better performance.</source>
        <translation>Legt die Stärke der Kantenglättung im Vollbildmodus fest. Ausgeschaltet läuft es schneller.</translation>
    </message>
    <message>
        <source>User interface</source>
        <translation>Benutzeroberfläche</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Switches language of gui.</source>
        <translation>Wechselt die Sprache der Oberfläche.</translation>
    </message>
    <message>
        <source>Expert mode: Shows all functions</source>
        <translation>Expertenmodus: Zeigt alle Funktionen</translation>
    </message>
    <message>
        <source>Set this flag to unhide all function. If you&apos;re a beginner, let this option turned off.</source>
        <translation>Schalten Sie dies ein, um alle Funktionen zu zeigen. Als Einsteiger lassen Sie es besser aus.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Height based fog needs vertex- and pixel-shader 2.0 hardware.
Water reflection needs vertex- and pixel-shader 1.1 hardware with environment bump mapping support.</source>
        <translation>Höhennebel braucht Hardware mit Vertex- und Pixel-Shader 2.0.
Wasserspiegelung braucht Hardware mit Vertex- und Pixel-Shader 1.1 und Environment Bump Mapping.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CoolSlider</name>
    <message>
        <source>Quorvant</source>
        <translation>Quorvant</translation>
    </message>
    <message>
        <source>New value?</source>
        <translation>Neuer Wert?</translation>
    </message>
</context>
<context>
    <name>EnviromentGUI</name>
    <message>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Entfernung</translation>
    </message>
    <message>
        <source>Quorvant</source>
        <translation>Quorvant</translation>
    </message>
    <message>
        <source>The heightmap &quot;engine/heightmap.png&quot; cannot be read as a terrain.
Please generate or import a new one at &quot;Topography&quot;.</source>
        <translation>Die Höhenkarte &quot;engine/heightmap.png&quot; lässt sich nicht als Gelände lesen.
Bitte unter &quot;Topografie&quot; eine neue erzeugen oder importieren.</translation>
    </message>
</context>
<context>
    <name>EnviromentGUIBase</name>
    <message>
        <source>EnviromentGUI</source>
        <translation>EnviromentGUI</translation>
    </message>
    <message>
        <source>Height based fog</source>
        <translation>Höhennebel</translation>
    </message>
    <message>
        <source>Sets the height range inside which the fog lies: from the lower marker up to the higher one.</source>
        <translation>Legt den Höhenbereich fest, in dem der Nebel liegt: von der unteren bis zur oberen Markierung.</translation>
    </message>
    <message>
        <source>Sets the density of the height based fog. If set to 0, no fog appears at all.</source>
        <translation>Legt die Dichte des Höhennebels fest. Bei 0 gibt es keinen Nebel.</translation>
    </message>
    <message>
        <source>Dust</source>
        <translation>Dunst</translation>
    </message>
    <message>
        <source>The left marker sets where the haze begins and the right one where it ends. The end also limits the visible distance, so small values speed up the 3D mode.</source>
        <translation>Die linke Markierung legt fest, wo der Dunst beginnt, die rechte, wo er endet. Das Ende begrenzt auch die Sichtweite; kleine Werte beschleunigen daher den 3D-Modus.</translation>
    </message>
    <message>
        <source>Shows a preview of the shadows. Areas that lie in shadow are shown in red.</source>
        <translation>Zeigt eine Vorschau der Schatten. Gebiete im Schatten werden rot dargestellt.</translation>
    </message>
    <message>
        <source>Sky, sun and shadow</source>
        <translation>Himmel, Sonne und Schatten</translation>
    </message>
    <message>
        <source>Sets the time of day (and so the height of the sun). It also changes the colors of light and sky.</source>
        <translation>Legt die Tageszeit (und damit den Sonnenstand) fest. Sie ändert auch die Farben von Licht und Himmel.</translation>
    </message>
    <message>
        <source>First color of sky</source>
        <translation>Erste Himmelsfarbe</translation>
    </message>
    <message>
        <source>The color of the sky at the horizon. A click changes the color. It is also the color of the height based fog and of the haze.</source>
        <translation>Die Farbe des Himmels am Horizont. Ein Klick ändert die Farbe. Sie ist auch die Farbe des Höhennebels und des Dunstes.</translation>
    </message>
    <message>
        <source>--&gt;</source>
        <translation>--&gt;</translation>
    </message>
    <message>
        <source>Second color of sky</source>
        <translation>Zweite Himmelsfarbe</translation>
    </message>
    <message>
        <source>The main color of of the sky. A click changes the color.</source>
        <translation>Die Hauptfarbe des Himmels. Ein Klick ändert die Farbe.</translation>
    </message>
    <message>
        <source>Ambient light color</source>
        <translation>Farbe des Umgebungslichts</translation>
    </message>
    <message>
        <source>The color of the shadows. A click changes the color.</source>
        <translation>Die Farbe der Schatten. Ein Klick ändert die Farbe.</translation>
    </message>
    <message>
        <source>Diffuse light color</source>
        <translation>Farbe des Sonnenlichts</translation>
    </message>
    <message>
        <source>The color of the sunlight. A click changes the color.</source>
        <translation>Die Farbe des Sonnenlichts. Ein Klick ändert die Farbe.</translation>
    </message>
    <message>
        <source>Defines the direction of the sun. That is, where the sun rises and sets.</source>
        <translation>Legt die Richtung der Sonne fest, also wo sie auf- und untergeht.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Ignore objects</source>
        <translation>Objekte ignorieren</translation>
    </message>
    <message>
        <source>If activated, objects don&apos;t cast shadows. Speeds up the generation process.</source>
        <translation>Wenn aktiviert, werfen Objekte keine Schatten. Beschleunigt die Erzeugung.</translation>
    </message>
    <message>
        <source>Fast shadow</source>
        <translation>Schnelle Schatten</translation>
    </message>
    <message>
        <source>Activates a faster way of calculating shadows, which looks much worse than the normal mode.</source>
        <translation>Aktiviert eine schnellere Schattenberechnung, die deutlich schlechter aussieht als die normale.</translation>
    </message>
    <message>
        <source>Calculate segment</source>
        <translation>Nur Ausschnitt</translation>
    </message>
    <message>
        <source>If activated, shadows are generated only for the range of tiles set below; otherwise for the whole landscape.</source>
        <translation>Wenn aktiviert, werden Schatten nur für den darunter eingestellten Bereich von Kacheln erzeugt, sonst für die ganze Landschaft.</translation>
    </message>
    <message>
        <source>Sets the first tile for which shadows are to be generated.</source>
        <translation>Legt die erste Kachel fest, für die Schatten erzeugt werden.</translation>
    </message>
    <message>
        <source>Sets the last tile for which shadows are to be generated.</source>
        <translation>Legt die letzte Kachel fest, für die Schatten erzeugt werden.</translation>
    </message>
    <message>
        <source>Export texture</source>
        <translation>Textur exportieren</translation>
    </message>
    <message>
        <source>Export terrain texture</source>
        <translation>Geländetextur exportieren</translation>
    </message>
    <message>
        <source>Opens the texture export dialog, which exports the generated ground textures as one image file.</source>
        <translation>Öffnet den Dialog für den Texturexport, der die erzeugten Bodentexturen als eine Bilddatei exportiert.</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Start generating lightmaps</source>
        <translation>Erzeugung der Lichtkarten starten</translation>
    </message>
    <message>
        <source>Generates shadows.</source>
        <translation>Erzeugt die Schatten.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel generating lightmaps</source>
        <translation>Erzeugung der Lichtkarten abbrechen</translation>
    </message>
</context>
<context>
    <name>GUIHelpers</name>
    <message>
        <source>Can&apos;t create directory!</source>
        <translation>Ordner kann nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Bitmap (*.bmp)</source>
        <translation>Bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>JPEG (*.jpg)</source>
        <translation>JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>Portable Network Graphic (*.png)</source>
        <translation>Portable Network Graphic (*.png)</translation>
    </message>
    <message>
        <source>Windows Icon (*.ico)</source>
        <translation>Windows-Symbol (*.ico)</translation>
    </message>
    <message>
        <source>Tagged Image Format (*.tif)</source>
        <translation>Tagged Image Format (*.tif)</translation>
    </message>
    <message>
        <source>Truevision Targa (*.tga)</source>
        <translation>Truevision Targa (*.tga)</translation>
    </message>
    <message>
        <source>PC Paintbrush Bitmap (*.pcx)</source>
        <translation>PC-Paintbrush-Bitmap (*.pcx)</translation>
    </message>
    <message>
        <source>JPEG-2000 (*.jp2)</source>
        <translation>JPEG-2000 (*.jp2)</translation>
    </message>
    <message>
        <source>JPEG-2000 Code Stream (*.jpc)</source>
        <translation>JPEG-2000-Codestream (*.jpc)</translation>
    </message>
    <message>
        <source>Portable Any Map (*.pnm)</source>
        <translation>Portable Any Map (*.pnm)</translation>
    </message>
    <message>
        <source>Sun Raster Graphic (*.ras)</source>
        <translation>Sun-Rastergrafik (*.ras)</translation>
    </message>
    <message>
        <source>Existing file is read only!</source>
        <translation>Die vorhandene Datei ist schreibgeschützt!</translation>
    </message>
    <message>
        <source>Images (*.bmp *.gif *.jpg *.png *.ico *.tif *.tga *.pcx *.wmf *.jp2 *.jpc *.pgx *.pnm *.ras)</source>
        <translation>Bilder (*.bmp *.gif *.jpg *.png *.ico *.tif *.tga *.pcx *.wmf *.jp2 *.jpc *.pgx *.pnm *.ras)</translation>
    </message>
    <message>
        <source>Can&apos;t open file!</source>
        <translation>Datei kann nicht geöffnet werden!</translation>
    </message>
    <message>
        <source>Invalid file extension!</source>
        <translation>Ungültige Dateiendung!</translation>
    </message>
    <message>
        <source>Can&apos;t save file!</source>
        <translation>Datei kann nicht gespeichert werden!</translation>
    </message>
    <message>
        <source>Image successfully saved as
&quot;%1&quot;</source>
        <translation>Bild erfolgreich gespeichert als
&quot;%1&quot;</translation>
    </message>
    <message>
        <source>Quorvant</source>
        <translation>Quorvant</translation>
    </message>
    <message>
        <source>Set compression quality (0=bad, 100=good):</source>
        <translation>Kompressionsqualität (0=schlecht, 100=gut):</translation>
    </message>
    <message>
        <source>File already exists!
Do you want to overwrite this file?</source>
        <translation>Die Datei existiert bereits!
Möchten Sie sie überschreiben?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>InfoGUIBase</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Quorvant v.1.3 released at 14 December 2025</source>
        <translation>Quorvant v.1.3 veröffentlicht am 14. Dezember 2025</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Entwickler</translation>
    </message>
    <message>
        <source>Mara Lindqvist</source>
        <translation>Mara Lindqvist</translation>
    </message>
    <message>
        <source>Tobias Kern</source>
        <translation>Tobias Kern</translation>
    </message>
    <message>
        <source>Tester</source>
        <translation>Tester</translation>
    </message>
    <message>
        <source>Ines Varga</source>
        <translation>Ines Varga</translation>
    </message>
    <message>
        <source>Jonas Berger</source>
        <translation>Jonas Berger</translation>
    </message>
    <message>
        <source>Lea Hofmann</source>
        <translation>Lea Hofmann</translation>
    </message>
    <message>
        <source>Pavel Novak</source>
        <translation>Pavel Novak</translation>
    </message>
    <message>
        <source>Sofia Romero</source>
        <translation>Sofia Romero</translation>
    </message>
    <message>
        <source>Kai Wendt</source>
        <translation>Kai Wendt</translation>
    </message>
    <message>
        <source>Official website: https://quorvant.example.org/</source>
        <translation>Offizielle Webseite: https://quorvant.example.org/</translation>
    </message>
</context>
<context>
    <name>Keys3DMode</name>
    <message>
        <source>Keys in 3d mode</source>
        <translation>Tasten im 3D-Modus</translation>
    </message>
    <message>
        <source>ESC
^
C
O
A or LEFT
D or RIGHT
W or UP
S or DOWN
R
F
M
N
B</source>
        <translation>ESC
^
C
O
A oder LINKS
D oder RECHTS
W oder HOCH
S oder RUNTER
R
F
M
N
B</translation>
    </message>
    <message>
        <source>Exit 3d mode
Open console
Make screenshot
Toggle walk mode
Strafe left
Strafe right
Move forward
Move backward
Move up
Move down
Show minimap
Show debug output
Switch debug output</source>
        <translation>3D-Modus verlassen
Konsole öffnen
Bildschirmfoto
Laufmodus umschalten
Seitwärts links
Seitwärts rechts
Vorwärts
Rückwärts
Nach oben
Nach unten
Kleine Karte zeigen
Debug-Ausgabe zeigen
Debug-Ausgabe wechseln</translation>
    </message>
    <message>
        <source>Press mouse button to look around</source>
        <translation>Maustaste drücken, um sich umzusehen</translation>
    </message>
</context>
<context>
    <name>LoadGUI</name>
    <message>
        <source>Please select an item in the list first!</source>
        <translation>Bitte zuerst einen Eintrag in der Liste auswählen!</translation>
    </message>
    <message>
        <source>You must enter a name</source>
        <translation>Sie müssen einen Namen eingeben</translation>
    </message>
    <message>
        <source>Directory already exists!
Please choose another name.</source>
        <translation>Ordner existiert bereits!
Bitte einen anderen Namen wählen.</translation>
    </message>
    <message>
        <source>Name of landscape?</source>
        <translation>Name der Landschaft?</translation>
    </message>
    <message>
        <source>Can&apos;t create directory!</source>
        <translation>Ordner kann nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Can&apos;t duplicate landscape!</source>
        <translation>Landschaft kann nicht dupliziert werden!</translation>
    </message>
    <message>
        <source>New name of landscape?</source>
        <translation>Neuer Name der Landschaft?</translation>
    </message>
    <message>
        <source>Can&apos;t rename landscape!</source>
        <translation>Landschaft kann nicht umbenannt werden!</translation>
    </message>
    <message>
        <source>Delete landscape</source>
        <translation>Landschaft löschen</translation>
    </message>
    <message>
        <source>Can&apos;t delete landscape!</source>
        <translation>Landschaft kann nicht gelöscht werden!</translation>
    </message>
    <message>
        <source>&lt;error&gt;</source>
        <translation>&lt;Fehler&gt;</translation>
    </message>
    <message>
        <source>Archive already exists!
Please choose another file.</source>
        <translation>Archiv existiert bereits!
Bitte eine andere Datei wählen.</translation>
    </message>
    <message>
        <source>Can&apos;t export landscape!
A file of the landscape can&apos;t be read or the archive can&apos;t be written there.</source>
        <translation>Landschaft kann nicht exportiert werden!
Eine Datei der Landschaft ist nicht lesbar oder das Archiv kann dort nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Can&apos;t open archive!</source>
        <translation>Archiv kann nicht geöffnet werden!</translation>
    </message>
    <message>
        <source>Can&apos;t import the archive!
It is damaged or can&apos;t be extracted here. Nothing was imported.</source>
        <translation>Archiv kann nicht importiert werden!
Es ist beschädigt oder kann hier nicht entpackt werden. Es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>Can&apos;t import the archive!
It unpacks to %1 MB, but the disk has only %2 MB free for it. Nothing was imported.</source>
        <translation>Archiv kann nicht importiert werden!
Es wird entpackt %1 MB groß, auf dem Datenträger sind dafür aber nur %2 MB frei. Es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>Can&apos;t import the archive!
Its entry &quot;%1&quot; unpacks to %2 MB from %3 KB, far more than any file of a landscape. Nothing was imported.</source>
        <translation>Archiv kann nicht importiert werden!
Sein Eintrag &quot;%1&quot; wird aus %3 KB zu %2 MB entpackt, weit mehr als jede Datei einer Landschaft. Es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>Can&apos;t import the archive!
Its entries unpack to %1 MB from %2 KB, far more than any landscape. Nothing was imported.</source>
        <translation>Archiv kann nicht importiert werden!
Seine Einträge werden aus %2 KB zu %1 MB entpackt, weit mehr als jede Landschaft. Es wurde nichts importiert.</translation>
    </message>
</context>
<context>
    <name>LoadGUIBase</name>
    <message>
        <source>Quorvant | Choose landscape</source>
        <translation>Quorvant | Landschaft wählen</translation>
    </message>
    <message>
        <source>This window opens at every start of the program and from the File menu. Choose the landscape you want to edit, or create, copy, rename, delete, import and export landscapes here.</source>
        <translation>Dieses Fenster öffnet sich bei jedem Programmstart und über das Menü Datei. Wählen Sie hier die Landschaft, die Sie bearbeiten möchten, oder legen Sie Landschaften an, kopieren, benennen, löschen, importieren und exportieren Sie sie.</translation>
    </message>
    <message>
        <source>All landscapes you have created or imported. A click selects a landscape, a double click edits it.</source>
        <translation>Alle Landschaften, die Sie angelegt oder importiert haben. Ein Klick wählt eine Landschaft aus, ein Doppelklick bearbeitet sie.</translation>
    </message>
    <message>
        <source>Infos</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Create new landscape</source>
        <translation>Neue Landschaft anlegen</translation>
    </message>
    <message>
        <source>Creates a new, empty landscape and asks for its name.</source>
        <translation>Legt eine neue, leere Landschaft an und fragt nach ihrem Namen.</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Duplicate selected landscape</source>
        <translation>Ausgewählte Landschaft duplizieren</translation>
    </message>
    <message>
        <source>Copies the selected landscape under a new name. The copy is identical.</source>
        <translation>Kopiert die ausgewählte Landschaft unter einem neuen Namen. Die Kopie ist identisch.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Rename selected landscape</source>
        <translation>Ausgewählte Landschaft umbenennen</translation>
    </message>
    <message>
        <source>Gives the selected landscape a new name.</source>
        <translation>Gibt der ausgewählten Landschaft einen neuen Namen.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete selected landscape</source>
        <translation>Ausgewählte Landschaft löschen</translation>
    </message>
    <message>
        <source>Deletes the selected landscape. All its data is removed from the disk.</source>
        <translation>Löscht die ausgewählte Landschaft. Alle ihre Daten werden von der Festplatte entfernt.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Import a landscape</source>
        <translation>Eine Landschaft importieren</translation>
    </message>
    <message>
        <source>Imports a landscape from an archive. Choose only archives that were made by this program.</source>
        <translation>Importiert eine Landschaft aus einem Archiv. Wählen Sie nur Archive, die mit diesem Programm erstellt wurden.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Export selected landscape</source>
        <translation>Ausgewählte Landschaft exportieren</translation>
    </message>
    <message>
        <source>Stores all important data of the selected landscape in one archive file.</source>
        <translation>Speichert alle wichtigen Daten der ausgewählten Landschaft in einer Archivdatei.</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Edit selected landscape</source>
        <translation>Ausgewählte Landschaft bearbeiten</translation>
    </message>
    <message>
        <source>Edits the selected landscape.</source>
        <translation>Bearbeitet die ausgewählte Landschaft.</translation>
    </message>
</context>
<context>
    <name>MaskImportGUI</name>
    <message>
        <source>Not enough memory for this picture!</source>
        <translation>Nicht genug Speicher für dieses Bild!</translation>
    </message>
    <message>
        <source>The masks can&apos;t be combined: a source is empty or the result would be too large.</source>
        <translation>Die Masken können nicht verknüpft werden: Eine Quelle ist leer oder das Ergebnis wäre zu groß.</translation>
    </message>
    <message>
        <source>There is no result mask to take.</source>
        <translation>Es gibt keine Ergebnismaske, die übernommen werden kann.</translation>
    </message>
</context>
<context>
    <name>MaskImportGUIBase</name>
    <message>
        <source>Quorvant - Import mask</source>
        <translation>Quorvant - Maske importieren</translation>
    </message>
    <message>
        <source>Source 1</source>
        <translation>Quelle 1</translation>
    </message>
    <message>
        <source>Source 2</source>
        <translation>Quelle 2</translation>
    </message>
    <message>
        <source>Shows a picture of the mask.</source>
        <translation>Zeigt ein Bild der Maske.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Import a mask</source>
        <translation>Eine Maske importieren</translation>
    </message>
    <message>
        <source>Imports a mask from a image file.</source>
        <translation>Importiert eine Maske aus einer Bilddatei.</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertieren</translation>
    </message>
    <message>
        <source>Invert a mask</source>
        <translation>Eine Maske invertieren</translation>
    </message>
    <message>
        <source>Inverts the mask.</source>
        <translation>Invertiert die Maske.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset to default mask</source>
        <translation>Auf die Standardmaske zurücksetzen</translation>
    </message>
    <message>
        <source>Sets mask to default mask.</source>
        <translation>Setzt die Maske auf die Standardmaske zurück.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Addieren</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>And</source>
        <translation>Und</translation>
    </message>
    <message>
        <source>Or</source>
        <translation>Oder</translation>
    </message>
    <message>
        <source>Exclusive Or</source>
        <translation>Exklusiv-Oder</translation>
    </message>
    <message>
        <source>Sets the operator for combination of source 1 and source 2.</source>
        <translation>Legt den Operator fest, mit dem Quelle 1 und Quelle 2 verknüpft werden.</translation>
    </message>
    <message>
        <source>=</source>
        <translation>=</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Shows a picture of result mask.</source>
        <translation>Zeigt ein Bild der Ergebnismaske.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>NameCheck</name>
    <message>
        <source>This name can&apos;t be used!
A name has at most 64 characters, does not start with &quot;.&quot; or &quot;-&quot;, neither starts nor ends with a blank and holds none of the characters / \ &lt; &gt; : and no control characters.</source>
        <translation>Dieser Name kann nicht verwendet werden!
Ein Name hat höchstens 64 Zeichen, beginnt nicht mit &quot;.&quot; oder &quot;-&quot;, beginnt und endet nicht mit einem Leerzeichen und enthält keines der Zeichen / \ &lt; &gt; : und keine Steuerzeichen.</translation>
    </message>
</context>
<context>
    <name>ObjectsGUI</name>
    <message>
        <source>static</source>
        <translation>statisch</translation>
    </message>
    <message>
        <source>dynamic</source>
        <translation>dynamisch</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Slope</source>
        <translation>Neigung</translation>
    </message>
    <message>
        <source>Smoothness</source>
        <translation>Glätte</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Can&apos;t load &quot;settings.txt&quot;!
You shouldn&apos;t ignore this.</source>
        <translation>„settings.txt“ kann nicht geladen werden!
Sie sollten das nicht ignorieren.</translation>
    </message>
    <message>
        <source>This is not a valid object!
Please check the &quot;settings.txt&quot;</source>
        <translation>Dies ist kein gültiges Objekt!
Bitte prüfen Sie die „settings.txt“</translation>
    </message>
    <message>
        <source>Name of object?</source>
        <translation>Name des Objekts?</translation>
    </message>
    <message>
        <source>You must enter a name</source>
        <translation>Sie müssen einen Namen eingeben</translation>
    </message>
    <message>
        <source>Object with this name already exists!
Please choose another name.</source>
        <translation>Ein Objekt mit diesem Namen existiert bereits!
Bitte wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>The directory &quot;%1&quot; already exists!
Please delete it and try again, or choose another name.</source>
        <translation>Das Verzeichnis „%1“ existiert bereits!
Bitte löschen Sie es und versuchen Sie es erneut, oder wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>An object can&apos;t be copied into its own folder!</source>
        <translation>Ein Objekt kann nicht in seinen eigenen Ordner kopiert werden!</translation>
    </message>
    <message>
        <source>Can&apos;t create directory!</source>
        <translation>Verzeichnis kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>An object can&apos;t be imported from its own folder!</source>
        <translation>Ein Objekt kann nicht aus seinem eigenen Ordner importiert werden!</translation>
    </message>
    <message>
        <source>Can&apos;t remove directory &quot;%1&quot;!
You have to remove the object and to add it again to avoid further errors.</source>
        <translation>Das Verzeichnis „%1“ kann nicht entfernt werden!
Sie müssen das Objekt entfernen und erneut hinzufügen, um weitere Fehler zu vermeiden.</translation>
    </message>
    <message>
        <source>Please select an object in the list first!</source>
        <translation>Bitte wählen Sie zuerst ein Objekt in der Liste aus!</translation>
    </message>
    <message>
        <source>New name of object?</source>
        <translation>Neuer Name des Objekts?</translation>
    </message>
    <message>
        <source>You must enter a name!</source>
        <translation>Sie müssen einen Namen eingeben!</translation>
    </message>
    <message>
        <source>Can&apos;t rename object!</source>
        <translation>Objekt kann nicht umbenannt werden!</translation>
    </message>
    <message>
        <source>Can&apos;t rename mask of object!</source>
        <translation>Maske des Objekts kann nicht umbenannt werden!</translation>
    </message>
    <message>
        <source>Delete object</source>
        <translation>Objekt löschen</translation>
    </message>
    <message>
        <source>Can&apos;t delete directory &quot;%1&quot;!
Please remove it to avoid further errors.</source>
        <translation>Das Verzeichnis „%1“ kann nicht gelöscht werden!
Bitte entfernen Sie es, um weitere Fehler zu vermeiden.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Unable to open a &quot;settings.txt&quot;. Ensure that you have a text editor installed.</source>
        <translation>Eine „settings.txt“ kann nicht geöffnet werden. Stellen Sie sicher, dass ein Texteditor installiert ist.</translation>
    </message>
    <message>
        <source>Do you want to clear all positions for this object?</source>
        <translation>Wollen Sie alle Positionen dieses Objekts löschen?</translation>
    </message>
</context>
<context>
    <name>ObjectsGUIBase</name>
    <message>
        <source>ObjectsGUI</source>
        <translation>ObjectsGUI</translation>
    </message>
    <message>
        <source>Here, objects are placed on the landscape.</source>
        <translation>Hier werden Objekte in der Landschaft platziert.</translation>
    </message>
    <message>
        <source>A list of all objects used in the current landscape. A click on the name of an object selects it.</source>
        <translation>Eine Liste aller Objekte der aktuellen Landschaft. Ein Klick auf den Namen eines Objekts wählt es aus.</translation>
    </message>
    <message>
        <source>Add object</source>
        <translation>Objekt hinzufügen</translation>
    </message>
    <message>
        <source>Adds an object to the landscape: choose the &quot;settings.txt&quot; of an object folder and give the object a name.</source>
        <translation>Fügt der Landschaft ein Objekt hinzu: Wählen Sie die „settings.txt“ eines Objektordners und geben Sie dem Objekt einen Namen.</translation>
    </message>
    <message>
        <source>Remove object</source>
        <translation>Objekt entfernen</translation>
    </message>
    <message>
        <source>Deletes the selected object.</source>
        <translation>Löscht das ausgewählte Objekt.</translation>
    </message>
    <message>
        <source>Rename object</source>
        <translation>Objekt umbenennen</translation>
    </message>
    <message>
        <source>Allows changing the name of the selected object.</source>
        <translation>Ändert den Namen des ausgewählten Objekts.</translation>
    </message>
    <message>
        <source>Edit object</source>
        <translation>Objekt bearbeiten</translation>
    </message>
    <message>
        <source>Opens the &quot;settings.txt&quot; of the selected object in the default text editor. Change it only with care.</source>
        <translation>Öffnet die „settings.txt“ des ausgewählten Objekts im Standard-Texteditor. Ändern Sie sie nur mit Vorsicht.</translation>
    </message>
    <message>
        <source>Informations</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Object:</source>
        <translation>Objekt:</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Shows the original name of the selected object.</source>
        <translation>Zeigt den ursprünglichen Namen des ausgewählten Objekts.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Import a object</source>
        <translation>Ein Objekt importieren</translation>
    </message>
    <message>
        <source>Replaces the object folder of the selected object by another one: choose its &quot;settings.txt&quot;. Name, mask and distribution stay.</source>
        <translation>Ersetzt den Objektordner des ausgewählten Objekts durch einen anderen: Wählen Sie dessen „settings.txt“. Name, Maske und Verteilung bleiben erhalten.</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Static objects get fixed positions that are saved, for rare objects seen from far away such as trees. For dynamic objects only the settings are saved, and instances are shown near the camera.</source>
        <translation>Statische Objekte erhalten feste, gespeicherte Positionen, für seltene, von weitem sichtbare Objekte wie Bäume. Für dynamische Objekte werden nur die Einstellungen gespeichert, und Exemplare erscheinen in der Nähe der Kamera.</translation>
    </message>
    <message>
        <source>Count:</source>
        <translation>Anzahl:</translation>
    </message>
    <message>
        <source>Shows the count of places where the selected object will appear. Only for static objects.</source>
        <translation>Zeigt die Anzahl der Stellen, an denen das ausgewählte Objekt erscheint. Nur für statische Objekte.</translation>
    </message>
    <message>
        <source>Manual distribution</source>
        <translation>Manuelle Verteilung</translation>
    </message>
    <message>
        <source>Places the object by hand with the pen tool of the map, for rare objects such as buildings.</source>
        <translation>Platziert das Objekt von Hand mit dem Stift der Karte, für seltene Objekte wie Gebäude.</translation>
    </message>
    <message>
        <source>Random distribution</source>
        <translation>Zufällige Verteilung</translation>
    </message>
    <message>
        <source>The distribution generator sets the positions, for frequent objects whose places depend on the landscape.</source>
        <translation>Der Verteilungsgenerator setzt die Positionen, für häufige Objekte, deren Orte von der Landschaft abhängen.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Clear manual distribution</source>
        <translation>Manuelle Verteilung leeren</translation>
    </message>
    <message>
        <source>Clears all positions of the selected object.</source>
        <translation>Löscht alle Positionen des ausgewählten Objekts.</translation>
    </message>
    <message>
        <source>Shows the distribution for the selected object.</source>
        <translation>Zeigt die Verteilung des ausgewählten Objekts.</translation>
    </message>
    <message>
        <source>The range of slopes on which the object occurs; low values for grass.</source>
        <translation>Der Bereich der Hangneigungen, an denen das Objekt vorkommt; niedrige Werte für Gras.</translation>
    </message>
    <message>
        <source>How often the object occurs.</source>
        <translation>Wie häufig das Objekt vorkommt.</translation>
    </message>
    <message>
        <source>The width of the fading edge of the area in which the object occurs.</source>
        <translation>Die Breite des auslaufenden Randes des Gebiets, in dem das Objekt vorkommt.</translation>
    </message>
    <message>
        <source>The range of heights in which the object occurs; high values for pine trees.</source>
        <translation>Der Höhenbereich, in dem das Objekt vorkommt; hohe Werte für Kiefern.</translation>
    </message>
    <message>
        <source>The range of sizes of the object.</source>
        <translation>Der Größenbereich des Objekts.</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>Shows a picture of a mask, used to limit the distribution of the object.</source>
        <translation>Zeigt das Bild einer Maske, die die Verteilung des Objekts begrenzt.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Changes a mask</source>
        <translation>Ändert eine Maske</translation>
    </message>
    <message>
        <source>Changes the mask for the selected object.</source>
        <translation>Ändert die Maske des ausgewählten Objekts.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset to default mask</source>
        <translation>Auf Standardmaske zurücksetzen</translation>
    </message>
    <message>
        <source>Sets mask for the selected object to default mask.</source>
        <translation>Setzt die Maske des ausgewählten Objekts auf die Standardmaske.</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Start generating object distribution</source>
        <translation>Erzeugung der Objektverteilung starten</translation>
    </message>
    <message>
        <source>Distributes the objects.</source>
        <translation>Verteilt die Objekte.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel generating object distribution</source>
        <translation>Erzeugung der Objektverteilung abbrechen</translation>
    </message>
</context>
<context>
    <name>PageFrame</name>
    <message>
        <source>The settings file &quot;%1&quot; cannot be read.</source>
        <translation>Die Einstellungsdatei &quot;%1&quot; kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The page shows the values of the landscape&apos;s engine files.</source>
        <translation>Die Seite zeigt die Werte aus den Engine-Dateien der Landschaft.</translation>
    </message>
    <message>
        <source>The page shows its default values.</source>
        <translation>Die Seite zeigt ihre Standardwerte.</translation>
    </message>
</context>
<context>
    <name>PageHeightmap</name>
    <message>
        <source>its side of %1 pixels is not a power of two</source>
        <translation>ihre Seitenlänge von %1 Pixeln ist keine Zweierpotenz</translation>
    </message>
    <message>
        <source>it is not square (%1 x %2 pixels)</source>
        <translation>sie ist nicht quadratisch (%1 x %2 Pixel)</translation>
    </message>
    <message>
        <source>it is smaller than %1 x %1 pixels</source>
        <translation>sie ist kleiner als %1 x %1 Pixel</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>sie kann nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>The heightmap &quot;%1&quot; is unusable: %2.
Please generate or import a new one at &quot;Topography&quot;.</source>
        <translation>Die Höhenkarte &quot;%1&quot; ist unbrauchbar: %2.
Bitte unter &quot;Topografie&quot; eine neue erzeugen oder importieren.</translation>
    </message>
</context>
<context>
    <name>PreviewFullscreenBase</name>
    <message>
        <source>Fullscreen Preview</source>
        <translation>Vollbildvorschau</translation>
    </message>
</context>
<context>
    <name>PreviewGUI</name>
    <message>
        <source>The terrain texture &quot;%1&quot; cannot be read: %2.
Please generate terrain textures at &quot;Texture&quot; again.</source>
        <translation>Die Geländetextur &quot;%1&quot; kann nicht gelesen werden: %2.
Bitte erzeugen Sie unter &quot;Textur&quot; die Geländetexturen neu.</translation>
    </message>
    <message>
        <source>The part &quot;%1&quot; of this landscape could not be loaded, nor the parts loaded after it. The log file says:
%2</source>
        <translation>Der Teil &quot;%1&quot; dieser Landschaft konnte nicht geladen werden, ebenso wenig die danach geladenen Teile. In der Logdatei steht:
%2</translation>
    </message>
    <message>
        <source>The part &quot;%1&quot; of this landscape could not be loaded whole; the rest is shown. The log file says:
%2</source>
        <translation>Der Teil &quot;%1&quot; dieser Landschaft konnte nicht vollständig geladen werden; der Rest wird angezeigt. In der Logdatei steht:
%2</translation>
    </message>
    <message>
        <source>No heightmap is available!
Please generate a heightmap at &quot;Topography&quot; first.</source>
        <translation>Es ist keine Höhenkarte vorhanden!
Bitte erzeugen Sie zuerst unter &quot;Topografie&quot; eine Höhenkarte.</translation>
    </message>
    <message>
        <source>Not all terrain textures are available!
Please generate terrain textures at &quot;Texture&quot; first.</source>
        <translation>Es sind nicht alle Geländetexturen vorhanden!
Bitte erzeugen Sie zuerst unter &quot;Textur&quot; die Geländetexturen.</translation>
    </message>
    <message>
        <source>Not all cloud layer textures are available!
Please generate cloud layer textures at &quot;Clouds&quot; first.</source>
        <translation>Es sind nicht alle Texturen der Wolkenschicht vorhanden!
Bitte erzeugen Sie zuerst unter &quot;Wolken&quot; die Texturen der Wolkenschicht.</translation>
    </message>
    <message>
        <source>No lightmap for water is available!
Please generate shadows at &quot;Environment&quot; first.</source>
        <translation>Es ist keine Lichtkarte für das Wasser vorhanden!
Bitte erzeugen Sie zuerst unter &quot;Umgebung&quot; die Schatten.</translation>
    </message>
    <message>
        <source>A critical error during initialising 3d engine occured, check log file.
Error: </source>
        <translation>Beim Initialisieren der 3D-Engine ist ein kritischer Fehler aufgetreten, siehe Logdatei.
Fehler: </translation>
    </message>
    <message>
        <source>A critical error during update loop of 3d engine occured, check log file.
Error: </source>
        <translation>In der Update-Schleife der 3D-Engine ist ein kritischer Fehler aufgetreten, siehe Logdatei.
Fehler: </translation>
    </message>
    <message>
        <source>A critical error during switch of render target occured, check log file.
Error: </source>
        <translation>Beim Wechsel des Renderziels ist ein kritischer Fehler aufgetreten, siehe Logdatei.
Fehler: </translation>
    </message>
    <message>
        <source>A critical error during terminate 3d engine occured, check log file.
Error: </source>
        <translation>Beim Beenden der 3D-Engine ist ein kritischer Fehler aufgetreten, siehe Logdatei.
Fehler: </translation>
    </message>
    <message>
        <source>Critical error</source>
        <translation>Kritischer Fehler</translation>
    </message>
    <message numerus="yes">
        <source>… and %n more</source>
        <translation>
            <numerusform>… und %n weitere Zeile</numerusform>
            <numerusform>… und %n weitere Zeilen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PreviewGUIBase</name>
    <message>
        <source>PreviewGUI</source>
        <translation>PreviewGUI</translation>
    </message>
    <message>
        <source>The 3D-Mode displays the landscape in 3d and allows the user to move around freely in it.</source>
        <translation>Der 3D-Modus zeigt die Landschaft in 3D und lässt den Benutzer sich frei in ihr bewegen.</translation>
    </message>
    <message>
        <source>Choose your render target...</source>
        <translation>Wählen Sie Ihr Renderziel...</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Shows the 3d scene in fullscreen.</source>
        <translation>Zeigt die 3D-Szene im Vollbild.</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Shows the 3d scene in this window.</source>
        <translation>Zeigt die 3D-Szene in diesem Fenster.</translation>
    </message>
</context>
<context>
    <name>QuorvantDialog</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Config</source>
        <translation>&amp;Einstellungen</translation>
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
        <source>&amp;Manual</source>
        <translation>&amp;Handbuch</translation>
    </message>
    <message>
        <source>T&amp;utorial</source>
        <translation>&amp;Einführung</translation>
    </message>
    <message>
        <source>&amp;Keys in 3d mode</source>
        <translation>&amp;Tasten im 3D-Modus</translation>
    </message>
    <message>
        <source>Official &amp;website</source>
        <translation>Offizielle &amp;Webseite</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Unable to open a web browser. Ensure that you have a web browser installed.</source>
        <translation>Es kann kein Webbrowser geöffnet werden. Bitte stellen Sie sicher, dass ein Webbrowser installiert ist.</translation>
    </message>
    <message>
        <source>manual_e.html</source>
        <translation>manual_d.html</translation>
    </message>
    <message>
        <source>tutorial_e.html</source>
        <translation>tutorial_d.html</translation>
    </message>
    <message>
        <source>&amp;Manage landscapes</source>
        <translation>Landschaften &amp;verwalten</translation>
    </message>
</context>
<context>
    <name>QuorvantDialogBase</name>
    <message>
        <source>Quorvant</source>
        <translation>Quorvant</translation>
    </message>
    <message>
        <source>Topography</source>
        <translation>Topografie</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Wasser</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textur</translation>
    </message>
    <message>
        <source>Objects</source>
        <translation>Objekte</translation>
    </message>
    <message>
        <source>Clouds</source>
        <translation>Wolken</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>Umgebung</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Quorvant: landscapes made by hand, walked through in 3D</source>
        <translation>Quorvant: Landschaften von Hand gemacht, in 3D durchwandert</translation>
    </message>
</context>
<context>
    <name>SaveReport</name>
    <message>
        <source>Can&apos;t save the landscape!
These files could not be written:
%1</source>
        <translation>Die Landschaft kann nicht gespeichert werden!
Diese Dateien konnten nicht geschrieben werden:
%1</translation>
    </message>
</context>
<context>
    <name>TextureExportGUI</name>
    <message>
        <source>Not enough memory for a picture of %1 x %1 pixels!</source>
        <translation>Nicht genug Speicher für ein Bild von %1 x %1 Pixeln!</translation>
    </message>
    <message>
        <source>The landscape has no texture tiles!</source>
        <translation>Die Landschaft hat keine Texturkacheln!</translation>
    </message>
    <message>
        <source>%1 tiles per side don&apos;t fit into %2 x %2 pixels!</source>
        <translation>%1 Kacheln pro Seite passen nicht in %2 x %2 Pixel!</translation>
    </message>
</context>
<context>
    <name>TextureExportGUIBase</name>
    <message>
        <source>Quorvant - Texture export</source>
        <translation>Quorvant - Texturexport</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>256x256 (0.2MB)</source>
        <translation>256x256 (0,2MB)</translation>
    </message>
    <message>
        <source>512x512 (0.8MB)</source>
        <translation>512x512 (0,8MB)</translation>
    </message>
    <message>
        <source>1024x1024 (3.1MB)</source>
        <translation>1024x1024 (3,1MB)</translation>
    </message>
    <message>
        <source>2048x2048 (12.5MB)</source>
        <translation>2048x2048 (12,5MB)</translation>
    </message>
    <message>
        <source>4096x4096 (50.3MB)</source>
        <translation>4096x4096 (50,3MB)</translation>
    </message>
    <message>
        <source>8192x8192 (201.3MB)</source>
        <translation>8192x8192 (201,3MB)</translation>
    </message>
    <message>
        <source>Sets the resolution for the image file. High resolutions only contain more detail given that the textures were generated in a high resolution as well.</source>
        <translation>Legt die Auflösung der Bilddatei fest. Hohe Auflösungen enthalten nur dann mehr Details, wenn die Texturen ebenfalls in hoher Auflösung erzeugt wurden.</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <source>Plain terrain texture</source>
        <translation>Geländetextur ohne Schatten</translation>
    </message>
    <message>
        <source>Terrain texture with shadows</source>
        <translation>Geländetextur mit Schatten</translation>
    </message>
    <message>
        <source>Defines, which texture should be exported. 
Plain terrain texture: The textures without shadows are exported. 
Terrain texture with shadows: The textures with generated shadows on them are exported.</source>
        <translation>Legt fest, welche Textur exportiert wird. 
Geländetextur ohne Schatten: Die Texturen ohne Schatten werden exportiert. 
Geländetextur mit Schatten: Die Texturen mit den erzeugten Schatten werden exportiert.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Export texture</source>
        <translation>Textur exportieren</translation>
    </message>
    <message>
        <source>Opens a dialog in which the output file can be specified and then exports the texture.</source>
        <translation>Öffnet einen Dialog, in dem die Zieldatei angegeben wird, und exportiert dann die Textur.</translation>
    </message>
</context>
<context>
    <name>TextureGUI</name>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Slope</source>
        <translation>Neigung</translation>
    </message>
    <message>
        <source>Smoothness</source>
        <translation>Glätte</translation>
    </message>
    <message>
        <source>Please select a texture in the list first!</source>
        <translation>Bitte wählen Sie zuerst eine Textur in der Liste aus!</translation>
    </message>
    <message>
        <source>Texture with this name already exists!
Please choose another name.</source>
        <translation>Eine Textur mit diesem Namen gibt es schon!
Bitte wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>Name of texture?</source>
        <translation>Name der Textur?</translation>
    </message>
    <message>
        <source>You must enter a name</source>
        <translation>Sie müssen einen Namen eingeben</translation>
    </message>
    <message>
        <source>Delete texture</source>
        <translation>Textur löschen</translation>
    </message>
    <message>
        <source>New name of texture?</source>
        <translation>Neuer Name der Textur?</translation>
    </message>
    <message>
        <source>You must enter a name!</source>
        <translation>Sie müssen einen Namen eingeben!</translation>
    </message>
    <message>
        <source>Can&apos;t rename texture!</source>
        <translation>Die Textur kann nicht umbenannt werden!</translation>
    </message>
    <message>
        <source>Can&apos;t rename mask of texture!</source>
        <translation>Die Maske der Textur kann nicht umbenannt werden!</translation>
    </message>
</context>
<context>
    <name>TextureGUIBase</name>
    <message>
        <source>TextureGUI</source>
        <translation>TextureGUI</translation>
    </message>
    <message>
        <source>Here the textures of the landscape are defined and generated.</source>
        <translation>Hier werden die Texturen der Landschaft festgelegt und erzeugt.</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>64x64</source>
        <translation>64x64</translation>
    </message>
    <message>
        <source>128x128</source>
        <translation>128x128</translation>
    </message>
    <message>
        <source>256x256</source>
        <translation>256x256</translation>
    </message>
    <message>
        <source>512x512</source>
        <translation>512x512</translation>
    </message>
    <message>
        <source>1024x1024</source>
        <translation>1024x1024</translation>
    </message>
    <message>
        <source>Defines the resolution of the generated texture. Higher values result in sharper textures but make for a longer generation process.</source>
        <translation>Legt die Auflösung der erzeugten Textur fest. Höhere Werte ergeben schärfere Texturen, verlängern aber das Erzeugen.</translation>
    </message>
    <message>
        <source>Detail Map</source>
        <translation>Detailtextur</translation>
    </message>
    <message>
        <source>Shows a picture of the current detail map. The detail map is overlayed on the whole landscape, so try and choose a structure which suits all ground types.</source>
        <translation>Zeigt ein Bild der aktuellen Detailtextur. Sie liegt über der ganzen Landschaft, wählen Sie also eine Struktur, die zu allen Bodenarten passt.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Import a detail mask</source>
        <translation>Eine Detailtextur importieren</translation>
    </message>
    <message>
        <source>Changes the picture of the current detail map. The imported detail map will be converted to grayscale and lightness will be corrected.</source>
        <translation>Ändert das Bild der aktuellen Detailtextur. Die importierte Detailtextur wird in Graustufen umgewandelt und ihre Helligkeit angepasst.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset to default detail mask</source>
        <translation>Auf die Standard-Detailtextur zurücksetzen</translation>
    </message>
    <message>
        <source>Sets the detail map to default.</source>
        <translation>Setzt die Detailtextur auf die Standardtextur zurück.</translation>
    </message>
    <message>
        <source>A list of all textures used for this landscape. A click on the name of a texture selects it.</source>
        <translation>Eine Liste aller Texturen dieser Landschaft. Ein Klick auf den Namen einer Textur wählt sie aus.</translation>
    </message>
    <message>
        <source>Add texture</source>
        <translation>Textur hinzufügen</translation>
    </message>
    <message>
        <source>Adds a new ground texture. A image file must be selected and a name must be entered.</source>
        <translation>Fügt eine neue Bodentextur hinzu. Dazu werden eine Bilddatei ausgewählt und ein Name eingegeben.</translation>
    </message>
    <message>
        <source>Remove texture</source>
        <translation>Textur entfernen</translation>
    </message>
    <message>
        <source>Deletes the selected texture.</source>
        <translation>Löscht die ausgewählte Textur.</translation>
    </message>
    <message>
        <source>Rename texture</source>
        <translation>Textur umbenennen</translation>
    </message>
    <message>
        <source>Allows changing the name of the selected texture.</source>
        <translation>Ändert den Namen der ausgewählten Textur.</translation>
    </message>
    <message>
        <source>Move texture up</source>
        <translation>Textur nach oben schieben</translation>
    </message>
    <message>
        <source>Moves the selected texture upwards. The texture at the top is rendered last, so it can cover other textures.</source>
        <translation>Schiebt die ausgewählte Textur nach oben. Die oberste Textur wird zuletzt gezeichnet und kann so andere Texturen verdecken.</translation>
    </message>
    <message>
        <source>Move texture down</source>
        <translation>Textur nach unten schieben</translation>
    </message>
    <message>
        <source>Moves the selected texture downwards.</source>
        <translation>Schiebt die ausgewählte Textur nach unten.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textur</translation>
    </message>
    <message>
        <source>Shows a picture of the selected texture.</source>
        <translation>Zeigt ein Bild der ausgewählten Textur.</translation>
    </message>
    <message>
        <source>Import a texture</source>
        <translation>Eine Textur importieren</translation>
    </message>
    <message>
        <source>Changes the picture for the selected texture.</source>
        <translation>Ändert das Bild der ausgewählten Textur.</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>Shows a picture of the mask used to limit the distribution of the texture.</source>
        <translation>Zeigt ein Bild der Maske, die die Verteilung der Textur begrenzt.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Changes a mask</source>
        <translation>Ändert eine Maske</translation>
    </message>
    <message>
        <source>Changes the mask for the selected texture.</source>
        <translation>Ändert die Maske der ausgewählten Textur.</translation>
    </message>
    <message>
        <source>Reset to default mask</source>
        <translation>Auf die Standardmaske zurücksetzen</translation>
    </message>
    <message>
        <source>Sets mask for the selected texture to default mask.</source>
        <translation>Setzt die Maske der ausgewählten Textur auf die Standardmaske zurück.</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Start generating ground texture</source>
        <translation>Bodentextur erzeugen</translation>
    </message>
    <message>
        <source>Generates the texture for the landscape.</source>
        <translation>Erzeugt die Textur der Landschaft.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel generating ground texture</source>
        <translation>Erzeugen der Bodentextur abbrechen</translation>
    </message>
    <message>
        <source>Red areas show the areas that match the settings for the selected texture.</source>
        <translation>Rote Flächen zeigen, wo die Einstellungen der ausgewählten Textur zutreffen.</translation>
    </message>
    <message>
        <source>Sets the width of the seam of the texture. A higher value results in smoother blendings between two textures.</source>
        <translation>Legt die Breite des Übergangs der Textur fest. Höhere Werte ergeben weichere Übergänge zwischen zwei Texturen.</translation>
    </message>
    <message>
        <source>Sets the range of height in which the selected texture will occur. For snow a high value would be good, for example.</source>
        <translation>Legt den Höhenbereich fest, in dem die ausgewählte Textur vorkommt. Für Schnee passt zum Beispiel ein hoher Wert.</translation>
    </message>
    <message>
        <source>Sets the range of slope in which the selected texture will occur. For snow a low value would be good, for example.</source>
        <translation>Legt den Neigungsbereich fest, in dem die ausgewählte Textur vorkommt. Für Schnee passt zum Beispiel ein niedriger Wert.</translation>
    </message>
    <message>
        <source>Export texture</source>
        <translation>Textur exportieren</translation>
    </message>
    <message>
        <source>Export terrain texture</source>
        <translation>Geländetextur exportieren</translation>
    </message>
    <message>
        <source>Opens the texture export dialog. There the generated ground textures can be exported as a single image file.</source>
        <translation>Öffnet den Dialog für den Texturexport. Dort können die erzeugten Bodentexturen als eine einzige Bilddatei exportiert werden.</translation>
    </message>
</context>
<context>
    <name>TopografieGUI</name>
    <message>
        <source>Drops</source>
        <translation>Tropfen</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Rauheit</translation>
    </message>
    <message>
        <source>Smoothness</source>
        <translation>Glätte</translation>
    </message>
    <message>
        <source>Middle layer height</source>
        <translation>Höhe der Mittelschicht</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Quorvant</source>
        <translation>Quorvant</translation>
    </message>
    <message>
        <source>Is the heightmap tileable?
(If you&apos;re not sure, please click &apos;No&apos;)</source>
        <translation>Ist die Höhenkarte kachelbar?
(Wenn Sie nicht sicher sind, klicken Sie bitte auf &apos;No&apos;)</translation>
    </message>
</context>
<context>
    <name>TopografieGUIBase</name>
    <message>
        <source>TopografieGUI</source>
        <translation>TopografieGUI</translation>
    </message>
    <message>
        <source>Creates the heighmap of the landscape.</source>
        <translation>Erzeugt die Höhenkarte der Landschaft.</translation>
    </message>
    <message>
        <source>Random terrain</source>
        <translation>Zufallsgelände</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>256x256</source>
        <translation>256x256</translation>
    </message>
    <message>
        <source>512x512</source>
        <translation>512x512</translation>
    </message>
    <message>
        <source>1024x1024</source>
        <translation>1024x1024</translation>
    </message>
    <message>
        <source>Defines the size of the heightmap.</source>
        <translation>Legt die Größe der Höhenkarte fest.</translation>
    </message>
    <message>
        <source>Improve current terrain</source>
        <translation>Jetziges Gelände verbessern</translation>
    </message>
    <message>
        <source>Starts the erosion from the current heightmap instead of a new flat one, so the terrain gets more valleys.</source>
        <translation>Beginnt die Erosion mit der aktuellen Höhenkarte statt mit einer neuen flachen, sodass das Gelände mehr Täler bekommt.</translation>
    </message>
    <message>
        <source>The number of water drops that erode the terrain. More drops carve clearer valleys but take longer.</source>
        <translation>Die Anzahl der Wassertropfen, die das Gelände abtragen. Mehr Tropfen graben deutlichere Täler, dauern aber länger.</translation>
    </message>
    <message>
        <source>A higher value makes the value smoother, independently from the other values.</source>
        <translation>Ein höherer Wert macht das Gelände glatter, unabhängig von den anderen Werten.</translation>
    </message>
    <message>
        <source>How regular the slopes are: low values give even slopes, high values rugged ones.</source>
        <translation>Wie regelmäßig die Hänge sind: kleine Werte ergeben ebenmäßige Hänge, große Werte zerklüftete.</translation>
    </message>
    <message>
        <source>Firmness of rocks</source>
        <translation>Festigkeit des Gesteins</translation>
    </message>
    <message>
        <source>Defines the height of the middle layer.</source>
        <translation>Legt die Höhe der Mittelschicht fest.</translation>
    </message>
    <message>
        <source>How firm the rock of the bottom layer is: firm rock erodes slowly.</source>
        <translation>Wie fest das Gestein der unteren Schicht ist: festes Gestein wird langsam abgetragen.</translation>
    </message>
    <message>
        <source>How firm the rock of the middle layer is: firm rock erodes slowly.</source>
        <translation>Wie fest das Gestein der mittleren Schicht ist: festes Gestein wird langsam abgetragen.</translation>
    </message>
    <message>
        <source>How firm the rock of the top layer is: firm rock erodes slowly.</source>
        <translation>Wie fest das Gestein der oberen Schicht ist: festes Gestein wird langsam abgetragen.</translation>
    </message>
    <message>
        <source>Reset values</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset all values to default</source>
        <translation>Alle Werte auf die Vorgaben zurücksetzen</translation>
    </message>
    <message>
        <source>Resets all settings to the their standard values.</source>
        <translation>Setzt alle Einstellungen auf ihre Standardwerte zurück.</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Start generating topography</source>
        <translation>Topografie erzeugen</translation>
    </message>
    <message>
        <source>Generates the heightmap.</source>
        <translation>Erzeugt die Höhenkarte.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel generating topography</source>
        <translation>Erzeugen der Topografie abbrechen</translation>
    </message>
    <message>
        <source>The heightmap of the landscape: bright for mountains, dark for valleys.</source>
        <translation>Die Höhenkarte der Landschaft: hell für Berge, dunkel für Täler.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Import a heightmap</source>
        <translation>Eine Höhenkarte importieren</translation>
    </message>
    <message>
        <source>Imports a picture file as heightmap: it is turned grey and scaled to 256, 512 or 1024 pixels a side.</source>
        <translation>Importiert eine Bilddatei als Höhenkarte: sie wird in Graustufen umgewandelt und auf 256, 512 oder 1024 Pixel Seitenlänge skaliert.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Export the heightmap</source>
        <translation>Die Höhenkarte exportieren</translation>
    </message>
    <message>
        <source>Exports the heightmap as an image file.</source>
        <translation>Exportiert die Höhenkarte als Bilddatei.</translation>
    </message>
    <message>
        <source>The left marker is the height of black pixels, the right marker the height of white pixels.</source>
        <translation>Die linke Marke ist die Höhe schwarzer Pixel, die rechte Marke die Höhe weißer Pixel.</translation>
    </message>
</context>
<context>
    <name>WaterGUI</name>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Spiegelung</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Durchsichtigkeit</translation>
    </message>
    <message>
        <source>Water amount</source>
        <translation>Wassermenge</translation>
    </message>
    <message>
        <source>Stream speed</source>
        <translation>Strömung</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Quorvant</source>
        <translation>Quorvant</translation>
    </message>
    <message>
        <source>Normalmaps (*.dds)</source>
        <translation>Normalmaps (*.dds)</translation>
    </message>
    <message>
        <source>Please select a source in the list first!</source>
        <translation>Bitte wählen Sie zuerst eine Quelle in der Liste aus!</translation>
    </message>
    <message>
        <source>New name of source?</source>
        <translation>Neuer Name der Quelle?</translation>
    </message>
    <message>
        <source>You must enter a name!</source>
        <translation>Sie müssen einen Namen eingeben!</translation>
    </message>
    <message>
        <source>A source name must not contain &quot;&lt;&quot;, &quot;&gt;&quot; or control characters and must not be longer than 255 bytes.</source>
        <translation>Ein Quellenname darf weder &quot;&lt;&quot;, &quot;&gt;&quot; noch Steuerzeichen enthalten und nicht länger als 255 Bytes sein.</translation>
    </message>
    <message>
        <source>-default-</source>
        <translation>-Standard-</translation>
    </message>
</context>
<context>
    <name>WaterGUIBase</name>
    <message>
        <source>WaterGUI</source>
        <translation>WasserGUI</translation>
    </message>
    <message>
        <source>Here, all settings for the sea are defined.</source>
        <translation>Hier werden alle Einstellungen für das Meer festgelegt.</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Color of water</source>
        <translation>Farbe des Wassers</translation>
    </message>
    <message>
        <source>Shows the waters color. Click on the color to change it.</source>
        <translation>Zeigt die Farbe des Wassers. Ein Klick auf die Farbe ändert sie.</translation>
    </message>
    <message>
        <source>Export mask</source>
        <translation>Maske exportieren</translation>
    </message>
    <message>
        <source>Export a mask of water</source>
        <translation>Eine Maske des Wassers exportieren</translation>
    </message>
    <message>
        <source>Exports a mask of all water elements. Can be used to mask out terrain objects.</source>
        <translation>Exportiert eine Maske aller Wasserflächen. Damit lassen sich Geländeobjekte ausblenden.</translation>
    </message>
    <message>
        <source>Sets the transparency of the sea, that is up to which deepness the ground gleams through.</source>
        <translation>Legt die Durchsichtigkeit des Meeres fest, also bis zu welcher Tiefe der Grund durchschimmert.</translation>
    </message>
    <message>
        <source>Defines the reflectivity of the water in %.</source>
        <translation>Legt das Spiegelungsvermögen des Wassers in % fest.</translation>
    </message>
    <message>
        <source>Waves</source>
        <translation>Wellen</translation>
    </message>
    <message>
        <source>-default-</source>
        <translation>-Standard-</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Import a waves texture</source>
        <translation>Eine Wellentextur importieren</translation>
    </message>
    <message>
        <source>Imports a waves texture. It is no colour texture but a normal map, which describes the structure of the water's surface.</source>
        <translation>Importiert eine Wellentextur. Sie ist keine Farbtextur, sondern eine Normalmap, die die Struktur der Wasseroberfläche beschreibt.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset to default waves texture</source>
        <translation>Auf die Standard-Wellentextur zurücksetzen</translation>
    </message>
    <message>
        <source>Sets the default wave texture.</source>
        <translation>Setzt die Standard-Wellentextur.</translation>
    </message>
    <message>
        <source>Sea</source>
        <translation>Meer</translation>
    </message>
    <message>
        <source>Defines the speed of the waves.</source>
        <translation>Legt die Geschwindigkeit der Wellen fest.</translation>
    </message>
    <message>
        <source>Sets the height of the sea level. 0 deactivates the sea.</source>
        <translation>Legt die Höhe des Meeresspiegels fest. 0 schaltet das Meer ab.</translation>
    </message>
    <message>
        <source>Shows a preview of the distribution of water.</source>
        <translation>Zeigt eine Vorschau der Verteilung des Wassers.</translation>
    </message>
    <message>
        <source>Rivers</source>
        <translation>Flüsse</translation>
    </message>
    <message>
        <source>List of all set sources.</source>
        <translation>Liste aller gesetzten Quellen.</translation>
    </message>
    <message>
        <source>Remove a source</source>
        <translation>Eine Quelle entfernen</translation>
    </message>
    <message>
        <source>Removes the selected source from the list.</source>
        <translation>Entfernt die ausgewählte Quelle aus der Liste.</translation>
    </message>
    <message>
        <source>Rename a source</source>
        <translation>Eine Quelle umbenennen</translation>
    </message>
    <message>
        <source>Sets a new name for the current selected source.</source>
        <translation>Gibt der ausgewählten Quelle einen neuen Namen.</translation>
    </message>
    <message>
        <source>The amount of water the selected source delivers. The right marker is the amount at the beginning of the generation, which later goes down to the amount of the left marker.</source>
        <translation>Die Wassermenge, die die ausgewählte Quelle liefert. Die rechte Marke ist die Menge zu Beginn der Generierung, die später auf die Menge der linken Marke sinkt.</translation>
    </message>
    <message>
        <source>Sets the amount of stream for the current selected source. A higher value will create more steamy and white rivers.</source>
        <translation>Legt die Strömung der ausgewählten Quelle fest. Ein höherer Wert erzeugt dampfendere und weißere Flüsse.</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Generieren</translation>
    </message>
    <message>
        <source>Generate rivers</source>
        <translation>Flüsse generieren</translation>
    </message>
    <message>
        <source>Starts the generation of rivers. This generation has no end, so you'll have to stop it manually.</source>
        <translation>Startet die Generierung der Flüsse. Diese Generierung endet nicht von selbst, Sie müssen sie von Hand anhalten.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Stop generating rivers</source>
        <translation>Generierung der Flüsse anhalten</translation>
    </message>
    <message>
        <source>Use pen tool to set new sources.</source>
        <translation>Mit dem Stift neue Quellen setzen.</translation>
    </message>
    <message>
        <source>Stop generation, if results suit your imagination.</source>
        <translation>Anhalten, wenn das Ergebnis Ihren Vorstellungen entspricht.</translation>
    </message>
</context>
</TS>
