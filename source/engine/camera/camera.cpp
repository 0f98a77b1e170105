/*
 * Keeps the viewer's eye, look-at point and the forward, right and up axes, and turns them into
 * the view, heading and orientation matrices, the frustum and a copy of all of these mirrored in
 * the sea plane. Each update reads the keys and mouse, steers with moveStep, turn and rotate,
 * plays the timed Hermite moves, then rebuilds the view. Every change to the eye, look-at or axes
 * sets viewChanged, and rebuildView works only while it is set and then clears it. The update
 * needs gTimer and gInput in place, and the device transforms are sent only after createGeometry
 * has handed over a device.
 */
#include "engine/camera/camera.h"

#include "engine/config.h"
#include "engine/input/input.h"
#include "engine/input/keystate.h"
#include "engine/terrain/terrain.h"
#include "engine/timer.h"
#include "engine/water/water.h"

#include "dinput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

// Set by the constructor and set back to null by any Camera's destructor.
Camera* gCamera = nullptr;

namespace {

constexpr float pi = std::numbers::pi_v<float>;
// Units per second: a flying frame of 0.02 s steps 0.2 units forward, and half that sideways or
// up.
constexpr float walkingSpeed = 3.0f;
constexpr float flyingSpeed = 10.0f;
// Radians per unit of mouse movement while the left button is held, so 100 units turn one radian.
constexpr float mouseTurnPerUnit = 0.01f;
constexpr float sqrt2 = std::numbers::sqrt2_v<float>;
// Only these codes are copied into Controls::keys; every other entry of the 256 stays 0.
constexpr int steeringKeys[] = {DIK_RIGHT, DIK_D, DIK_LEFT, DIK_A, DIK_UP, DIK_W, DIK_DOWN, DIK_S,
                                DIK_R,     DIK_F, DIK_E,    DIK_Q, DIK_G,  DIK_T, DIK_O,    DIK_C};
constexpr int leftMouseButton = 0;
// The ground clamp: the eye keeps this far from the map's borders and, walking, this high above
// the ground; flying, at least the clearance.
constexpr float groundBorder = 5.0f;
constexpr float walkingEyeHeight = 1.5f;
constexpr float flyingClearance = 0.7f;

D3DXVECTOR3 toD3DX(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

Vec3 toVec3(const D3DXVECTOR3& v)
{
    return {v.x, v.y, v.z};
}

Vec3 normalised(const Vec3& v)
{
    Vec3 result;
    vec3Normalize(&result, &v);
    return result;
}

Vec3 cross(const Vec3& a, const Vec3& b)
{
    Vec3 result;
    vec3Cross(&result, &a, &b);
    return result;
}

Vec3 transformed(const Vec3& v, const D3DXMATRIX& matrix)
{
    const D3DXVECTOR3 in = toD3DX(v);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &matrix);
    return toVec3(out);
}

D3DXMATRIX lookAtMatrix(const Vec3& eye, const Vec3& at, const Vec3& up)
{
    const D3DXVECTOR3 e = toD3DX(eye), a = toD3DX(at), u = toD3DX(up);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &e, &a, &u);
    return view;
}

// How close two unit vectors are to a right angle: |v + w| up to sqrt(2), mirrored above it.
float rightAngleness(const Vec3& v, const Vec3& w)
{
    // For unit vectors this peaks at about 1.414 at a right angle; parallel vectors give 2 - 1.414
    // ≈ 0.59 after the mirroring, and opposite ones give 0.
    const float length = vec3Length(v + w);
    return length <= sqrt2 ? length : 2 * sqrt2 - length;
}

float headingOf(const Vec3& forward)
{
    // Heading about the world y axis, measured from +z towards +x: (0,0,1) gives 0, (1,0,0) gives
    // pi/2 and (-1,0,0) gives -pi/2. An x this close to 0 is treated as 0 so that the division
    // never nears zero.
    if (forward.x > 0.00001f)
        return pi / 2 - std::atan(forward.z / forward.x);
    if (forward.x < -0.00001f)
        return -std::atan(forward.z / forward.x) - pi / 2;
    return forward.z > 0 ? 0.0f : pi;
}

D3DXMATRIX orientationOf(const Vec3& f)
{
    // a is the same heading as headingOf gives. Each quarter of headings takes its pitch from the
    // horizontal component that dominates there: z to the front and back, x to the sides. For
    // example (0,-0.6,0.8) gives a = 0 and pitch = atan2(0.8,-0.6) - pi/2 ≈ 0.64, which tips +z
    // down to that vector.
    const float a = pi / 2 - std::atan2(f.z, f.x);
    float pitch;
    if (a >= -pi / 4 && a < pi / 4)
        pitch = std::atan2(f.z, f.y) - pi / 2;
    else if (a >= 3 * pi / 4 && a < 5 * pi / 4)
        pitch = -(std::atan2(f.z, f.y) + pi / 2);
    else if (a >= pi / 4 && a < 3 * pi / 4)
        pitch = -(std::atan2(-f.x, f.y) + pi / 2);
    else
        pitch = std::atan2(-f.x, f.y) - pi / 2;
    D3DXMATRIX aboutX, aboutY, orientation;
    D3DXMatrixRotationX(&aboutX, pitch);
    D3DXMatrixRotationY(&aboutY, a);
    // With D3DX's row vectors this pitches about x first, then turns about y.
    D3DXMatrixMultiply(&orientation, &aboutX, &aboutY);
    return orientation;
}

} // namespace

Camera::Camera() : Module("Camera")
{
    D3DXMatrixIdentity(&headingMatrix);
    D3DXMatrixIdentity(&orientationMatrix);
    D3DXMatrixIdentity(&viewMatrix);
    D3DXMatrixIdentity(&mirrorViewMatrix);
    D3DXMatrixIdentity(&projectionMatrix);
    // The look-at point is set before the eye so that setPosition's updateAxes works from a point
    // at a distance from it.
    lookAt = {50, 30, 50};
    updateAxes();
    setPosition(10, 40, 10);
    gCamera = this;
}

Camera::~Camera()
{
    gCamera = nullptr;
}

void Camera::setAspectRatio(float newAspect)
{
    // Only stored; the projection picks it up the next time buildProjection runs, from
    // createGeometry or setFieldOfView.
    aspect = newAspect;
}

int Camera::createGeometry(IDirect3DDevice9* newDevice)
{
    device = newDevice;
    D3DVIEWPORT9 viewport{};
    // If the viewport cannot be read, the previous size stays, 640 x 480 at first.
    if (device->GetViewport(&viewport) == D3D_OK) {
        viewportWidth = int(viewport.Width);
        viewportHeight = int(viewport.Height);
    }
    nearPlane = 0.1f;
    farPlane = 15000.0f;
    fieldOfView = pi / 4;
    // The device has been set by now, so the projection also reaches it.
    buildProjection();
    positionMove.active = false;
    lookAtMove.active = false;
    screenshot.createGeometry(device, "./screenshots/");
    // Forces the next rebuildView to send the view to the new device.
    viewChanged = true;
    return Module::createGeometry(device);
}

int Camera::update()
{
    // Steering and moves come before the rebuild, so this frame's matrices already hold this
    // frame's input.
    steer(readControls(), gTimer->frameTime);
    advanceMoves(gTimer->frameTime);
    rebuildView();
    return Module::update();
}

void Camera::buildProjection()
{
    D3DXMatrixPerspectiveFovLH(&projectionMatrix, fieldOfView, aspect, nearPlane, farPlane);
    if (device)
        device->SetTransform(D3DTS_PROJECTION, &projectionMatrix);
}

float Camera::lookAtDistance() const
{
    return vec3Length(lookAt - eye);
}

Camera::Controls Camera::readControls() const
{
    Controls controls;
    for (int code : steeringKeys)
        controls.keys[size_t(code)] = gInput->keyboard.key(this, code);
    controls.leftButton = gInput->mouse.getButton(this, leftMouseButton);
    controls.deltaX = gInput->mouse.getDeltaX(this);
    controls.deltaY = gInput->mouse.getDeltaY(this);
    return controls;
}

void Camera::steer(const Controls& controls, float frameTime)
{
    // Opposite keys cancel, and the two keys of a pair add up, so holding both Right and D strafes
    // at full step.
    const float step = frameTime * (mode == walking ? walkingSpeed : flyingSpeed);
    const auto held = [&](int code) { return controls.keys[size_t(code)] == keyHeld; };
    const auto pressed = [&](int code) { return controls.keys[size_t(code)] == keyPressed; };
    if (held(DIK_RIGHT))
        moveStep(0.5f * step, 0, 0);
    if (held(DIK_D))
        moveStep(0.5f * step, 0, 0);
    if (held(DIK_LEFT))
        moveStep(-0.5f * step, 0, 0);
    if (held(DIK_A))
        moveStep(-0.5f * step, 0, 0);
    if (held(DIK_UP))
        moveStep(0, 0, step);
    if (held(DIK_W))
        moveStep(0, 0, step);
    if (held(DIK_DOWN))
        moveStep(0, 0, -step);
    if (held(DIK_S))
        moveStep(0, 0, -step);
    if (held(DIK_R))
        moveStep(0, 0.5f * step, 0);
    if (held(DIK_F))
        moveStep(0, -0.5f * step, 0);
    // One radian per second of holding the key.
    if (held(DIK_E))
        turn(frameTime);
    if (held(DIK_Q))
        turn(-frameTime);
    if (held(DIK_G))
        rotate(frameTime, 0, 0);
    if (held(DIK_T))
        rotate(-frameTime, 0, 0);
    // O and C act once per press; the other keys act on every frame they are held.
    if (pressed(DIK_O)) {
        mode = mode == walking ? flying : walking;
        viewChanged = true;
    }
    if (pressed(DIK_C))
        makeScreenshot();
    if (controls.leftButton == keyHeld) {
        // Vertical mouse movement pitches about the camera's right axis, horizontal movement turns
        // about the world's y axis.
        rotate(float(controls.deltaY) * mouseTurnPerUnit, 0, 0);
        turn(float(controls.deltaX) * mouseTurnPerUnit);
    }
}

Camera::Move Camera::makeMove(const Vec3& from, const Vec3& startDirection, const Vec3& to,
                              const Vec3& endDirection, float duration)
{
    Move move;
    move.active = true;
    move.startPoint = from;
    move.startDirection = startDirection;
    move.endPoint = to;
    move.endDirection = endDirection;
    // remaining counts down from duration to below zero, when advanceMove ends the move.
    move.remaining = duration;
    move.duration = duration;
    return move;
}

void Camera::advanceMove(Move& move, Vec3& point, float frameTime)
{
    // s falls from 1 at the start point to 0 at the end point; a move without duration is at its
    // end at once.
    const float s = move.duration == 0 ? 0.0f : move.remaining / move.duration;
    const D3DXVECTOR3 endPoint = toD3DX(move.endPoint), endDirection = toD3DX(move.endDirection);
    const D3DXVECTOR3 startPoint = toD3DX(move.startPoint);
    const D3DXVECTOR3 startDirection = toD3DX(move.startDirection);
    D3DXVECTOR3 result;
    // The end point is passed first, so that s = 1 gives the start point. With a duration of 1 s
    // and frames of 0.4 s, s runs 1, 0.6, 0.2, and then remaining is -0.2 and the move stops.
    D3DXVec3Hermite(&result, &endPoint, &endDirection, &startPoint, &startDirection, s);
    point = toVec3(result);
    move.remaining -= frameTime;
    if (move.remaining < 0)
        move.active = false;
    // The eye or look-at point has moved, so forward and the other axes follow it; moves are not
    // clamped to the ground.
    updateAxes();
    viewChanged = true;
}

void Camera::advanceMoves(float frameTime)
{
    if (positionMove.active)
        advanceMove(positionMove, eye, frameTime);
    if (lookAtMove.active)
        advanceMove(lookAtMove, lookAt, frameTime);
}

void Camera::rebuildView()
{
    if (!viewChanged)
        return;
    viewMatrix = lookAtMatrix(eye, lookAt, up);
    D3DXMatrixRotationY(&headingMatrix, headingOf(forward));
    orientationMatrix = orientationOf(forward);
    frustum.build(viewMatrix, projectionMatrix);
    if (device)
        device->SetTransform(D3DTS_VIEW, &viewMatrix);
    // Without created water the mirror fields keep their last values, and cullingView passes those
    // on.
    if (gWater && gWater->created == 1)
        updateMirror(gWater->sea.level);
    viewChanged = false;
}

void Camera::updateMirror(float seaLevel)
{
    // Reflected in the plane y = seaLevel: an eye at y 10 over a sea at 2 ends at y -6. Directions
    // only change the sign of y.
    mirroredEye = {eye.x, 2 * seaLevel - eye.y, eye.z};
    mirroredUp = {up.x, -up.y, up.z};
    mirroredForward = {forward.x, -forward.y, forward.z};
    mirroredLookAt = {lookAt.x, 2 * seaLevel - lookAt.y, lookAt.z};
    mirrorViewMatrix = lookAtMatrix(mirroredEye, mirroredLookAt, mirroredUp);
    mirrorFrustum.build(mirrorViewMatrix, projectionMatrix);
}

CullingView Camera::cullingView(float distanceLimit) const
{
    CullingView view;
    view.camera = {toD3DX(eye), toD3DX(forward), toD3DX(up), viewMatrix};
    view.mirror = {toD3DX(mirroredEye), toD3DX(mirroredForward), toD3DX(mirroredUp),
                   mirrorViewMatrix};
    view.projection = projectionMatrix;
    view.distanceLimit = distanceLimit;
    return view;
}

void Camera::moveStep(float alongRight, float alongUp, float alongForward)
{
    const float distance = lookAtDistance();
    // Right is up x forward, after which the look-at point is put back at its old distance along
    // forward.
    eye = eye + cross(up, forward) * alongRight + up * alongUp + forward * alongForward;
    lookAt = eye + forward * distance;
    clampToGround();
    viewChanged = true;
}

void Camera::clampToGround()
{
    if (!groundClamp || (!gTerrain && !gWater))
        return;
    const float distance = lookAtDistance();
    // Until a heightmap has been loaded the terrain has no size to keep the eye in.
    if (gTerrain && gTerrain->size > 0) {
        // A terrain of size 512 keeps x and z inside [5, 508].
        const float highest = float(gTerrain->size + 1 - groundBorder);
        eye.x = std::min(std::max(eye.x, groundBorder), highest);
        eye.z = std::min(std::max(eye.z, groundBorder), highest);
    }
    // The ground and the water are known only while their modules have their geometry.
    std::optional<float> ground;
    if (gTerrain && gTerrain->created == 1)
        ground = gTerrain->getHeight(eye.x, eye.z);
    if (gWater && gWater->created == 1) {
        const float water = gWater->getWaterHeight(eye.x, eye.z);
        // Over the sea the water surface counts as the ground wherever it lies higher than the
        // terrain.
        ground = ground ? std::max(*ground, water) : water;
    }
    if (ground) {
        // Walking puts the eye exactly on the ground plus eye height; flying only lifts it and
        // never pulls it down.
        eye.y = mode == walking ? *ground + walkingEyeHeight
                                : std::max(eye.y, *ground + flyingClearance);
    }
    lookAt = eye + forward * distance;
}

void Camera::rotate(float aboutRight, float aboutUp, float aboutForward)
{
    // All three axes are copied before any turning, so the later rotations use the axes as they
    // were.
    const D3DXVECTOR3 rightAxis = toD3DX(right), upAxis = toD3DX(up);
    const D3DXVECTOR3 forwardAxis = toD3DX(forward);
    D3DXMATRIX first, second, third, combined;
    D3DXMatrixRotationAxis(&first, &rightAxis, aboutRight);
    D3DXMatrixRotationAxis(&second, &upAxis, aboutUp);
    D3DXMatrixRotationAxis(&third, &forwardAxis, aboutForward);
    D3DXMatrixMultiply(&combined, &first, &second);
    D3DXMatrixMultiply(&combined, &combined, &third);
    turnAxes(combined);
}

void Camera::turn(float angle)
{
    D3DXMATRIX rotation;
    // Yaw only, which is a turn about the world y axis.
    D3DXMatrixRotationYawPitchRoll(&rotation, angle, 0, 0);
    turnAxes(rotation);
}

void Camera::turnAxes(const D3DXMATRIX& rotation)
{
    // right is turned along with the others rather than rebuilt; the axes are not normalised
    // again.
    const float distance = lookAtDistance();
    up = transformed(up, rotation);
    forward = transformed(forward, rotation);
    right = transformed(right, rotation);
    lookAt = eye + forward * distance;
    viewChanged = true;
}

void Camera::updateAxes()
{
    // An eye on the look-at point has no direction of its own: it keeps the one it had, and the
    // look-at point moves one unit ahead so that the view stays defined.
    if (lookAtDistance() == 0) {
        lookAt = eye + forward;
        return;
    }
    forward = normalised(lookAt - eye);
    // The axis nearer a right angle to forward is kept as the basis, and the other is rebuilt from
    // it.
    if (rightAngleness(forward, up) > rightAngleness(forward, right)) {
        right = cross(up, forward);
        // Zeroing y keeps right horizontal, so the view never rolls.
        right.y = 0;
        right = normalised(right);
        up = cross(forward, right);
        // A non-negative y keeps the view upright rather than upside down.
        up.y = std::abs(up.y);
        up = normalised(up);
        right = cross(up, forward);
    } else {
        up = cross(forward, right);
        up.y = std::abs(up.y);
        up = normalised(up);
        right = cross(up, forward);
        right.y = 0;
        right = normalised(right);
        up = cross(forward, right);
    }
}

void Camera::setPosition(float x, float y, float z)
{
    // Placed as given, with no ground clamp.
    eye = {x, y, z};
    updateAxes();
    viewChanged = true;
}

void Camera::setLookAt(float x, float y, float z)
{
    lookAt = {x, y, z};
    updateAxes();
    viewChanged = true;
}

void Camera::movePosition(float startDirX, float startDirY, float startDirZ, float endPosX,
                          float endPosY, float endPosZ, float endDirX, float endDirY, float endDirZ,
                          float duration)
{
    positionMove = makeMove(eye, {startDirX, startDirY, startDirZ}, {endPosX, endPosY, endPosZ},
                            {endDirX, endDirY, endDirZ}, duration);
}

void Camera::moveLookAt(float startDirX, float startDirY, float startDirZ, float endPosX,
                        float endPosY, float endPosZ, float endDirX, float endDirY, float endDirZ,
                        float duration)
{
    lookAtMove = makeMove(lookAt, {startDirX, startDirY, startDirZ}, {endPosX, endPosY, endPosZ},
                          {endDirX, endDirY, endDirZ}, duration);
}

void Camera::setFieldOfView(float angle)
{
    // In radians, as D3DXMatrixPerspectiveFovLH takes it; the frustum is rebuilt with the new
    // projection.
    fieldOfView = angle;
    buildProjection();
    viewChanged = true;
}

int Camera::makeScreenshot()
{
    // Needs gConfig; the file name starts with the landscape's name followed by "_shot".
    return screenshot.take(gConfig->landscapeName() + "_shot");
}

int Camera::makeScreenshotEx(const std::string& prefix, float screenshotAspect)
{
    return screenshot.takeEx(prefix, screenshotAspect);
}

std::string Camera::getStatusText()
{
    const float terrainHeight = gTerrain ? gTerrain->getHeight(eye.x, eye.z) : 0.0f;
    char text[160];
    // %06.2f pads to six characters, so 3.5 prints as 003.50; snprintf cuts the text at 159
    // characters.
    std::snprintf(text, sizeof text, "Position: x:%06.2f, y:%06.2f, z:%06.2f, terrainheight:%06.2f",
                  eye.x, eye.y, eye.z, terrainHeight);
    return text;
}
