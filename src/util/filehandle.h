#pragma once
// The system's handle of an open file. What it is belongs to the platform:
// its own header, beside its implementation of the file layer's seam.

#if defined(_WIN32)
#include "util/windows/filehandle.h"
#else
#include "util/posix/filehandle.h"
#endif
