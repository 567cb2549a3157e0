#include "enemy/ItemDrone.h"

ItemDrone::ItemDrone() : CrossingDrone(kId, "run_box") {}
