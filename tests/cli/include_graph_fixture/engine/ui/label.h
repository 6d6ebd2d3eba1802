#pragma once
#include "engine/render/font.h"
