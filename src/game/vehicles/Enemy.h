#pragma once
// Marks the city's wrongdoers: the enemy cars' drivers and the pedestrians the scene places. Markers
// only, for the scene and the tools to find them by.
#include "platform/core/Component.h"

class Enemy : public platform::Behaviour {};

class EnemyPedestrian : public Enemy {};
