#pragma once

// Macros, as the resource compiler knows nothing else.
#define IDR_ACCELERATORS 40000
#define IDD_MAIN 40001
#define IDD_PREFERENCES 40002
#define IDI_PROGRAM 40003
#define IDR_MENU 40004

#define ID_ABOUT 40005
#define ID_PREFERENCES 40006
#define ID_QUIT 40007
#define ID_SAVE_SCREENSHOT 40029
