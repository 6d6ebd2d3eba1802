#pragma once
#include "engine/ui/label.h"
