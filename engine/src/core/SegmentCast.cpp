/*
 * Forwards segment casts to one installed function; with none installed a cast returns false.
 */
#include "engine/core/SegmentCast.h"

namespace engine {

namespace {
SegmentCastFn gCast = nullptr;
}

bool castSegment(Vec3 from, Vec3 to, LayerMask mask, SegmentHit& hit) { return gCast && gCast(from, to, mask, hit); }

void installSegmentCast(SegmentCastFn fn) { gCast = fn; }

}  // namespace engine
