// The one owned-descriptor type of the platform.
#pragma once

#include "platform/unique_fd.h"
