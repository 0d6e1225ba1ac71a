#include "protocol/datagram.h"
