/*
 * Folds the two bytes into one lookup number; kind 2 with sub-type 9 gives 10, kind 3 gives 103.
 */
#include "command/parameters/ParamKey.h"

int ParamPluginKey(int8_t kind, int8_t subType, int encodingFlag) {
    if (kind == 1) {
        if (subType == 6 && encodingFlag == 0) return 0;
        if (subType == 19) return 6;
        return subType;
    }
    if (kind == 2) return subType >= 8 && subType <= 10 ? 10 : subType;
    return kind + 100;
}
