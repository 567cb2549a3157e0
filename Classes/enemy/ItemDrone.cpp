/*
 * Hands this kind's id and "run_box" to CrossingDrone, which does the rest.
 */
#include "enemy/ItemDrone.h"

ItemDrone::ItemDrone() : CrossingDrone(kItemDroneId, "run_box") {}
