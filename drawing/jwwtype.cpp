/*
 * Empties an entity list, zeroing its separately stored counts along with its arrays, and totals
 * those counts.
 */
#include "drawing/jwwtype.h"

void TEntJwwEntityList::ClearEntities() {
    EntityOrder.clear();
    Lines.clear();
    Arcs.clear();
    Points.clear();
    Texts.clear();
    Dimensions.clear();
    Solids.clear();
    BlockInserts.clear();
    LineCount = ArcCount = PointCount = TextCount = DimensionCount = SolidCount = BlockInsertCount = 0;
}

int64_t TEntJwwEntityList::TotalEntityCount() const {
    // Widening the first term makes every addition 64-bit, so large counts cannot overflow.
    return int64_t{LineCount} + ArcCount + PointCount + TextCount + DimensionCount + SolidCount + BlockInsertCount;
}
