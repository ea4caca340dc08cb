// Registers the program's bitmaps, icon, string and dialog templates with the
// resource registry. Call once at start-up, before any window is created.
#pragma once

void RegisterProgramResources();
