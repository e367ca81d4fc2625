#include "recordingwindow.h"
