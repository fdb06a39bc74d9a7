#pragma once
#include "platform/engine/Component.h"
#include "platform/render/DrawList.h"

namespace platform::render {

// A component that draws. Each frame, in FramePhase::Render, the renderer walks every active object of the
// world depth-first in hierarchy order (roots in creation order, children in sibling order) and calls
// Submit on each enabled Drawable, with DrawList::hierarchyOrder set to the walk position.
//
// How the UI submits: a screen-space canvas is a Drawable that returns true from SubmitsChildren, so the
// renderer does not descend into it; in its Submit it walks its own elements in hierarchy order (applying
// canvas-group alpha, masks as PushClip/PopClip) and adds them with layer = DrawLayer::UI in canvas units.
// Since UI items keep submission order and canvases are met in hierarchy order, later canvases and later
// siblings draw on top, and everything UI draws over the world. A world-space canvas submits with
// layer = DrawLayer::World and world matrices instead, and is sorted like sprites.
class Drawable : public engine::Component {
  public:
    virtual void Submit(DrawList& list) = 0;
    virtual bool SubmitsChildren() const { return false; }
};

}  // namespace platform::render
