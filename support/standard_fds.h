// The standard descriptors, for both programs' start-up.
#pragma once

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that no file or X
// connection the program opens later takes its number and receives what was meant for the
// terminal. Call first in main. Each is opened against its use (0 for writing, 1 and 2 for
// reading), so reading or writing it still fails as on a closed descriptor. False if
// /dev/null cannot be opened.
bool open_standard_fds();
