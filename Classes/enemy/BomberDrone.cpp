/*
 * Picks the id and flight animation; CrossingDrone does the flying.
 */
#include "enemy/BomberDrone.h"

BomberDrone::BomberDrone() : CrossingDrone(kBomberDroneId, "run_bomb") {}
