// The viewer of the 3D view: eye, look-at point and axes, view and projection matrices with their
// frustums, the view mirrored in the sea plane, keyboard and mouse steering, timed moves and the
// screenshot writer. Owned by the engine and reached through gCamera. GUI thread only.
#pragma once

#include "data/vec3.h"
#include "engine/camera/screenshot.h"
#include "engine/common/cullingview.h"
#include "engine/common/frustum.h"
#include "engine/module.h"
#include "engine/statusprovider.h"

#include "d3dx9math.h"

#include <array>
#include <numbers>
#include <string>

class Camera : public StatusProvider, public Module
{
public:
    enum Mode
    {
        walking = 1,
        flying = 2,
    };

    // The keyboard and mouse as the camera sees them in one frame: key states by DirectInput
    // code, the left button's state and the mouse movement.
    struct Controls
    {
        std::array<int, 256> keys{};
        int leftButton = 0;
        int deltaX = 0;
        int deltaY = 0;
    };

    Camera();
    ~Camera() override;

    void setAspectRatio(float aspect);

    int createGeometry(IDirect3DDevice9* device) override;
    // Steers, plays the timed moves and rebuilds the view. Returns 0.
    int update() override;

    // Moves and turns the viewer as the controls say, frameTime being the last frame's real
    // seconds.
    void steer(const Controls& controls, float frameTime);
    // Advances the running timed moves by frameTime real seconds.
    void advanceMoves(float frameTime);
    // Rebuilds view, heading and orientation matrices and the frustum when the view changed.
    void rebuildView();
    // The view reflected in the horizontal plane at seaLevel, with its frustum.
    void updateMirror(float seaLevel);

    // The camera and its mirror image as the quad trees cull for them, with the distance beyond
    // which nothing is drawn.
    CullingView cullingView(float distanceLimit) const;

    // The keys and mouse of this frame, read as the camera's own input owner.
    Controls readControls() const;

    // Steps along right (times up x forward), up and forward, then clamps to the ground; the
    // distance to the look-at point stays.
    void moveStep(float alongRight, float alongUp, float alongForward);
    // Keeps the eye inside the terrain, away from its borders, and above the ground or the water,
    // whichever is higher: on it while walking, at least a little above it while flying. The view
    // direction stays.
    void clampToGround();
    // Turns about the camera's right, then up, then forward axis as they were before the call.
    void rotate(float aboutRight, float aboutUp, float aboutForward);
    // Turns about the world's y axis; positive turns to the right.
    void turn(float angle);
    // Derives forward, right and up from eye and look-at, keeping up's y non-negative.
    void updateAxes();

    void setPosition(float x, float y, float z);
    void setLookAt(float x, float y, float z);
    // A timed move of the eye from where it is to the end point along a Hermite curve with the
    // given start and end tangents; a new move replaces a running one.
    void movePosition(float startDirX, float startDirY, float startDirZ, float endPosX,
                      float endPosY, float endPosZ, float endDirX, float endDirY, float endDirZ,
                      float duration);
    // The same for the look-at point.
    void moveLookAt(float startDirX, float startDirY, float startDirZ, float endPosX, float endPosY,
                    float endPosZ, float endDirX, float endDirY, float endDirZ, float duration);
    void setFieldOfView(float angle);
    // The whole display, named after the landscape.
    int makeScreenshot();
    int makeScreenshotEx(const std::string& prefix, float aspect);

    std::string getStatusText() override;

    bool positionMoveActive() const { return positionMove.active; }
    bool lookAtMoveActive() const { return lookAtMove.active; }

    D3DXMATRIX headingMatrix;
    D3DXMATRIX orientationMatrix;
    Vec3 eye{0, 0, 0};
    Vec3 up{0, 1, 0};
    Vec3 forward{0, 0, 1};
    Vec3 right{1, 0, 0};
    Vec3 lookAt{0, 0, 1};
    Frustum frustum;
    D3DXMATRIX viewMatrix;
    float nearPlane = 0.1f;
    float farPlane = 15000.0f;
    int viewportWidth = 640;
    int viewportHeight = 480;
    Vec3 mirroredEye;
    Vec3 mirroredUp;
    Vec3 mirroredForward;
    Vec3 mirroredLookAt;
    Frustum mirrorFrustum;
    D3DXMATRIX mirrorViewMatrix;
    D3DXMATRIX projectionMatrix;
    float aspect = 640.0f / 480.0f;
    float fieldOfView = std::numbers::pi_v<float> / 4;
    bool viewChanged = true;
    bool groundClamp = true;
    int mode = flying;

private:
    struct Move
    {
        bool active = false;
        Vec3 startPoint;
        Vec3 startDirection;
        Vec3 endPoint;
        Vec3 endDirection;
        float remaining = 0;
        float duration = 0;
    };

    static Move makeMove(const Vec3& from, const Vec3& startDirection, const Vec3& to,
                         const Vec3& endDirection, float duration);
    // One frame of a move: point on the curve, then the time left.
    void advanceMove(Move& move, Vec3& point, float frameTime);
    void buildProjection();
    float lookAtDistance() const;
    // Turns up, forward and right by the rotation; the look-at point keeps its distance ahead.
    void turnAxes(const D3DXMATRIX& rotation);

    IDirect3DDevice9* device = nullptr;
    Move positionMove;
    Move lookAtMove;
    Screenshot screenshot;
};

extern Camera* gCamera;
