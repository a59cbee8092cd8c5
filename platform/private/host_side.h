// Included first by every host-only header of the platform. The libraries of
// the host side define KADRIX_HOST_SIDE for themselves and for whatever links
// them (the executables, the tests); a program library links only the
// platform core, so a host-only header it includes stops its build here
// (cmake/KadrixLayers.cmake).
#pragma once

#ifndef KADRIX_HOST_SIDE
#error "KADRIX: a host-only header of the platform; programs see the PC through platform/pc.h"
#endif
