// The host's permissions for the screen it opened, as the browse and editor bases read them: one
// query on "Data_Base" of NVL(torva.pkg_torva.get_NO_INSERT / get_NO_UPDATE / get_NO_DELETE, 0); a
// flag is true (denied) when its value is 1. The query's errors propagate.
#pragma once

struct TPermissoesTela {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

TPermissoesTela LePermissoesTela();
