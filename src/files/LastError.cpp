#include "files/LastError.h"
