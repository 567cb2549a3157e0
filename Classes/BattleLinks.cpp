/*
 * Hands out one process-wide set of links, built on first use.
 */
#include "BattleLinks.h"

BattleLinks& BattleLinks::get() {
    static BattleLinks links;
    return links;
}
