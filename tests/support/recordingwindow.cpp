#include "support/recordingwindow.h"
