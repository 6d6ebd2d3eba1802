#pragma once
#include "story/game_manager.h"
