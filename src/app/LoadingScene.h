#pragma once

#include "app/BaseLayer.h"
#include "engine/base/RefPtr.h"

// The alternative canvas layer that shows "Loading" before the game canvas.
//
// So far it is an empty layer: it shows no text and never changes scene.
class LoadingScene : public zerv::BaseLayer {
public:
    static engine::RefPtr<LoadingScene> create();

protected:
    LoadingScene() = default;
};
