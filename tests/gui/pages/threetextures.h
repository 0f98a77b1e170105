// The ground a new user paints first: grass everywhere, rock on the steep slopes above it and
// snow on the heights above both, each picked from the texture library through the page.
#pragma once

class ScriptedDialogs;
class TextureGUI;

void addGrassRockAndSnow(TextureGUI& texture, ScriptedDialogs& dialogs, int snowLine);
