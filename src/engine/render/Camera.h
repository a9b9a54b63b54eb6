#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"

namespace engine {

class Scene;

// Which cameras draw a node: a node is drawn by every camera whose flag is in
// its camera mask (Node::setCameraMask).
enum class CameraFlag : unsigned short {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

// A camera is a node of the scene it draws. Its view matrix is the inverse of
// its node-to-world transform (position, scale, 3D rotation), so moving,
// zooming or turning the camera node moves the picture the other way. Each
// frame the renderer draws the running scene once per visible camera, in
// order of depth (equal depths: the scene's default camera first, then the
// others in the order they entered the scene), each pass drawing only the
// nodes whose camera mask holds the camera's flag.
class Camera : public Node {
public:
    enum class Type { PERSPECTIVE = 1, ORTHOGRAPHIC = 2 };

    // The default view for the director's projection: with the 2D
    // projection an orthographic camera of the window size (z in
    // [-1024, 1024]) at the origin.
    static RefPtr<Camera> create();
    // An orthographic camera showing (0, 0)-(zoomX, zoomY) from its position.
    static RefPtr<Camera> createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);
    static RefPtr<Camera> createPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                                            float farPlane);

    // The camera (flag DEFAULT) that draws the scene; made and added as a
    // child of the scene on the first request. Null for a null scene.
    static Camera* getDefaultCamera(Scene* scene);
    // The camera being drawn through right now (null outside the draw).
    static Camera* getVisitingCamera() { return s_visitingCamera; }
    static void setVisitingCamera(Camera* camera) { s_visitingCamera = camera; }
    // The cameras of the scene in drawing order.
    static std::vector<Camera*> getCameras(Scene* scene);

    ~Camera() override;

    CameraFlag getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = flag; }
    int8_t getDepth() const { return _depth; }
    void setDepth(int8_t depth) { _depth = depth; }
    Type getType() const { return _type; }
    bool isDefaultCamera() const { return _isDefault; }

    const Mat4& getProjectionMatrix() const;
    Mat4 getViewMatrix() const;
    Mat4 getViewProjectionMatrix() const;

    void onEnter() override;
    void onExit() override;

    // Back to the default view for the director's projection and the
    // current window size (see create()).
    void initDefault();

protected:
    Camera() = default;
    void initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);
    void initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);

private:
    void unregister();

    Type _type = Type::ORTHOGRAPHIC;
    CameraFlag _cameraFlag = CameraFlag::DEFAULT;
    int8_t _depth = 0;
    bool _isDefault = false;
    mutable Mat4 _projection;
    mutable Size _defaultForSize;  // the window size the default view was made for
    Scene* _registeredScene = nullptr;
    uint64_t _registrationOrder = 0;

    static inline Camera* s_visitingCamera = nullptr;
};

}  // namespace engine
