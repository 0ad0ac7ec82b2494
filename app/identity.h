// The windows' identity on the desktop: their X class and their icon.
#pragma once

// Call before the first window is shown. FLTK's -name option still overrides the class.
void set_window_identity();
