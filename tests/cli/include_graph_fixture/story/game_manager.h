#pragma once
#include "game/hub.h"
#include "title/main_title.h"
