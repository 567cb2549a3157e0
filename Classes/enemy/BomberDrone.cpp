#include "enemy/BomberDrone.h"

BomberDrone::BomberDrone() : CrossingDrone(kId, "run_bomb") {}
