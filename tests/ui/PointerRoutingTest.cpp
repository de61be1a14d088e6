// Pointer routing: presses, drags and releases go to the topmost element under the
// pointer that receives touches, and up its parents to the nearest handler.
#include "UiTest.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gmock/gmock.h>

namespace pb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives injected touches and mouse presses through the UI and checks which elements are told, in
// what order and with what data. Injected input takes effect when a frame runs, so each gesture is
// a series of injections with a Step after them, or a Tap. PointerProbe components write entries
// such as "Pad:Down" to the shared PointerLog, which keeps growing through a test until it is
// cleared; the data of the last event stays in the probe. The first test counts button clicks
// instead, and the last one queries the raycast directly without any gesture.
class PointerRoutingTest : public UiTest {};

// Anchors and pivot are left at their defaults, so the offset is measured from the middle of the
// parent to the middle of the element.
Json Rt(Vector2 size, Vector2 at = {0, 0}) {
    return {{"type", "RectTransform"}, {"sizeDelta", {size.x, size.y}}, {"anchoredPosition", {at.x, at.y}}};
}

// What covers the button in one case of the receiver table.
struct Cover {
    // Shown as the trace when a case fails, so it states the rule being tested.
    const char* name;
    std::string graphic = "Image";   // "Image" or "Text"
    bool raycastTarget = true;
    // Switches off the whole cover object, while graphicEnabled switches off just its graphic
    // component. Both must let the press through.
    bool active = true;
    bool graphicEnabled = true;
    // Decides which scene CoveredButtonScene builds; the two canvas fields below are read for
    // OwnCanvas alone.
    enum Place { LaterSibling, EarlierSibling, ChildOfButton, OwnCanvas } place = LaterSibling;
    int canvasOrder = 0;          // OwnCanvas: its sortingOrder
    bool canvasEnabled = true;    // OwnCanvas
    // Has no default on purpose of the table: a case that leaves it out gets 0, which reads as
    // "the cover blocks".
    int expectedClicks;
};

// A 200 x 100 button in the middle of a 1080 x 1920 screen, bound to Logic's Click, and
// a 400 x 400 cover over it placed as the case says.
std::string CoveredButtonScene(const Cover& c) {
    Json cover = {{"name", "Cover"}, {"active", c.active},
                  {"components", {Rt({400, 400}), {{"type", c.graphic}, {"raycastTarget", c.raycastTarget},
                                                    {"enabled", c.graphicEnabled}}}}};
    Json button = {{"name", "Play"},
                   {"components",
                    {Rt({200, 100}), {{"type", "Image"}},
                     {{"type", "Button"}, {"onClick", {{{"target", "Logic"}, {"component", "CallProbe"}, {"method", "Click"}}}}}}},
                   {"children", Json::array()}};
    // Created as arrays explicitly, since a default Json is null and a braced list of pairs that
    // start with a string would become an object.
    Json canvasChildren = Json::array();
    Json objects = Json::array();
    // Among siblings the later one is on top, so the order in this array decides whether the cover
    // or the button is hit first.
    switch (c.place) {
        case Cover::LaterSibling: canvasChildren = Json::array({button, cover}); break;
        case Cover::EarlierSibling: canvasChildren = Json::array({cover, button}); break;
        case Cover::ChildOfButton:
            // The cover must be added before the next line, which copies the button into the
            // canvas's children; a later change to the button would not reach the scene.
            button["children"].push_back(cover);
            canvasChildren = Json::array({button});
            break;
        case Cover::OwnCanvas: canvasChildren = Json::array({button}); break;
    }
    objects.push_back({{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}, {{"type", "RectTransform"}}}},
                       {"children", canvasChildren}});
    // The second canvas is listed after the first. With equal sortingOrder it is the one enabled
    // later, and the table expects it to be above.
    if (c.place == Cover::OwnCanvas)
        objects.push_back({{"name", "Overlay"},
                           {"components", {{{"type", "Canvas"}, {"sortingOrder", c.canvasOrder}, {"enabled", c.canvasEnabled}},
                                           {{"type", "RectTransform"}}}},
                           {"children", Json::array({cover})}});
    // Logic sits outside the canvases and counts the clicks; the button's onClick finds it by
    // name.
    objects.push_back({{"name", "Logic"}, {"components", Json::array({{{"type", "CallProbe"}}})}});
    return Json{{"objects", objects}}.dump();
}

}  // namespace

TEST_F(PointerRoutingTest, OnlyTheTopmostReceiverUnderThePointerGetsIt) {
    // Designated initialisers have to follow the order in which Cover declares its fields, so
    // moving a field there breaks these lines. Fields not named keep the defaults: an active,
    // enabled Image that receives touches, placed as a later sibling.
    const Cover cases[] = {
        {.name = "a later sibling that receives touches blocks", .expectedClicks = 0},
        {.name = "a later sibling that does not receive touches lets through", .raycastTarget = false, .expectedClicks = 1},
        {.name = "text receives touches too", .graphic = "Text", .expectedClicks = 0},
        {.name = "an earlier sibling is below", .place = Cover::EarlierSibling, .expectedClicks = 1},
        {.name = "an inactive cover lets through", .active = false, .expectedClicks = 1},
        {.name = "a disabled image lets through", .graphicEnabled = false, .expectedClicks = 1},
        {.name = "a child passes the click up to the button", .place = Cover::ChildOfButton, .expectedClicks = 1},
        {.name = "a canvas sorted above blocks", .place = Cover::OwnCanvas, .canvasOrder = 1, .expectedClicks = 0},
        {.name = "a canvas sorted below lets through", .place = Cover::OwnCanvas, .canvasOrder = -1, .expectedClicks = 1},
        {.name = "a canvas of the same order enabled later is above", .place = Cover::OwnCanvas, .expectedClicks = 0},
        {.name = "a disabled canvas lets through", .place = Cover::OwnCanvas, .canvasOrder = 1, .canvasEnabled = false,
         .expectedClicks = 1},
    };
    for (const Cover& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads its own scene, so the counter starts from zero and the expected number
        // is that of a single tap.
        LoadSceneText(CoveredButtonScene(c));
        // The middle of the screen lies inside both the button and the cover, so what decides is
        // the order and the receiver flags, not the position.
        Tap({540, 960});
        EXPECT_EQ(ComponentAt<CallProbe>("Logic").clicks, c.expectedClicks);
    }
}

TEST_F(PointerRoutingTest, APressDragAndReleaseArriveInOrder) {
    LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pad", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image"},
                                       {"type": "PointerProbe"}]}]}]})");
    auto& pad = ComponentAt<PointerProbe>("Canvas/Pad");
    // An id other than 0 shows that the event carries the finger's own id and not a default or an
    // index.
    InputInjector::Press(4, {540, 960});
    Step();
    EXPECT_THAT(PointerLog(), ElementsAre("Pad:Down"));
    EXPECT_EQ(pad.last.pointerId, 4);
    EXPECT_EQ(pad.last.pointerPressRaycast.Get(), &pad.gameObject());
    // Routed after polling: the touch is already listed, in its first phase.
    EXPECT_EQ(pad.touchCountAtDown, 1);
    EXPECT_EQ(pad.phaseAtDown, TouchPhase::Began);

    InputInjector::Move(4, {546, 960});  // within the drag threshold: no drag yet
    Step();
    EXPECT_EQ(PointerLog().size(), 1u);
    // The first move past the threshold sends BeginDrag and Drag in the same frame.
    InputInjector::Move(4, {580, 990});
    Step();
    EXPECT_THAT(PointerLog(), ElementsAre("Pad:Down", "Pad:BeginDrag", "Pad:Drag"));
    EXPECT_EQ(pad.last.position, Vector2(580, 990));
    // Measured from the last position, (580 - 546, 990 - 960), and not from the press. The small
    // move before it sent no event, but it still advanced the position.
    EXPECT_EQ(pad.last.delta, Vector2(34, 30));
    EXPECT_EQ(pad.last.pressPosition, Vector2(540, 960));
    EXPECT_TRUE(pad.last.dragging);
    Step(2);  // a finger held still sends nothing
    InputInjector::Move(4, {600, 1000});
    Step();
    InputInjector::Release(4);
    Step();
    // The drag stayed on the pressed element, so the release there is a click too.
    EXPECT_THAT(PointerLog(), ElementsAre("Pad:Down", "Pad:BeginDrag", "Pad:Drag", "Pad:Drag", "Pad:Up", "Pad:Click",
                                          "Pad:EndDrag"));
    // Idle frames after the release must not add to the seven entries: the gesture is over.
    Step(3);
    EXPECT_EQ(PointerLog().size(), 7u);
}

TEST_F(PointerRoutingTest, AClickNeedsTheReleaseOnTheSameElement) {
    LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-200, 0]},
                                     {"type": "Image"}, {"type": "PointerProbe"}]},
        {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [200, 0]},
                                     {"type": "Image"}, {"type": "PointerProbe"}]}]}]})");
    // Pressed on A, released over B: A gets its release, nobody a click, B nothing.
    InputInjector::Press(0, {340, 960});
    Step();
    InputInjector::Move(0, {740, 960});
    Step();
    InputInjector::Release(0);
    Step();
    EXPECT_THAT(PointerLog(), ElementsAre("A:Down", "A:BeginDrag", "A:Drag", "A:Up", "A:EndDrag"));
    // The current raycast follows the pointer and names B, although the events themselves kept
    // going to A, where the press began.
    EXPECT_EQ(ComponentAt<PointerProbe>("Canvas/A").last.pointerCurrentRaycast.Get(), &ObjectAt("Canvas/B"));

    // A cancelled touch is released without a click.
    PointerLog().clear();
    InputInjector::Press(0, {340, 960});
    Step();
    // No move came before this, so there is no drag to end: the release arrives alone, without
    // Click or EndDrag.
    InputInjector::Cancel(0);
    Step();
    EXPECT_THAT(PointerLog(), ElementsAre("A:Down", "A:Up"));

    // Off and back on: still the same element, so a click.
    PointerLog().clear();
    InputInjector::Press(0, {340, 960});
    Step();
    // This point lies on B, whose left edge is at 690. Leaving A in mid-gesture does not spoil the
    // click, because what counts is the element under the pointer at the release.
    InputInjector::Move(0, {700, 960});
    Step();
    InputInjector::Move(0, {345, 965});
    Step();
    InputInjector::Release(0);
    Step();
    EXPECT_THAT(PointerLog(), ElementsAre("A:Down", "A:BeginDrag", "A:Drag", "A:Drag", "A:Up", "A:Click", "A:EndDrag"));
}

TEST_F(PointerRoutingTest, EventsGoUpToTheNearestHandler) {
    LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [800, 800]}, {"type": "PointerProbe"}],
         "children": [
           {"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-200, 0]},
                                           {"type": "Image"}]},
           {"name": "Badge", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [200, 0]},
                                            {"type": "Image"}, {"type": "PointerProbe"}]}]}]}]})");
    // The panel itself has no graphic: only its children receive touches.
    Tap({540, 1200});
    EXPECT_THAT(PointerLog(), IsEmpty());
    // Icon is hit but has no handler, so its parent Panel receives the whole gesture.
    Tap({340, 960});
    EXPECT_THAT(PointerLog(), ElementsAre("Panel:Down", "Panel:Up", "Panel:Click"));
    // The press raycast keeps the element that was hit, Icon, and not the one that handled the
    // event.
    EXPECT_EQ(ComponentAt<PointerProbe>("Canvas/Panel").last.pointerPressRaycast.Get(), &ObjectAt("Canvas/Panel/Icon"));
    PointerLog().clear();
    Tap({740, 960});
    // Badge handles the event itself, so Panel hears nothing of it: the search stops at the
    // nearest handler.
    EXPECT_THAT(PointerLog(), ElementsAre("Badge:Down", "Badge:Up", "Badge:Click"));
    // A disabled handler is skipped: the event goes on up.
    PointerLog().clear();
    // Badge's Image stays enabled and is still what gets hit; just the handler on it is passed
    // over.
    ComponentAt<PointerProbe>("Canvas/Panel/Badge").SetEnabled(false);
    Tap({740, 960});
    EXPECT_THAT(PointerLog(), ElementsAre("Panel:Down", "Panel:Up", "Panel:Click"));
}

TEST_F(PointerRoutingTest, EachFingerAndTheMouseIsItsOwnPointer) {
    LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-200, 0]},
                                     {"type": "Image"}, {"type": "PointerProbe"}]},
        {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [200, 0]},
                                     {"type": "Image"}, {"type": "PointerProbe"}]}]}]})");
    // The two presses overlap: finger 1 goes down while finger 0 is still held. Each release must
    // reach the element its own finger pressed, with its own click.
    InputInjector::Press(0, {340, 960});
    Step();
    InputInjector::Press(1, {740, 960});
    Step();
    InputInjector::Release(0);
    Step();
    InputInjector::Release(1);
    Step();
    // The first finger also holds the primary pointer, but it is delivered once.
    EXPECT_THAT(PointerLog(), ElementsAre("A:Down", "B:Down", "A:Up", "A:Click", "B:Up", "B:Click"));

    PointerLog().clear();
    InputInjector::PressMouse(0, {740, 960});
    Step();
    InputInjector::ReleaseMouse(0);
    Step();
    EXPECT_THAT(PointerLog(), ElementsAre("B:Down", "B:Up", "B:Click"));
    // The mouse has a fixed id of its own, so handlers can tell it from a finger.
    EXPECT_EQ(ComponentAt<PointerProbe>("Canvas/B").last.pointerId, PointerEventData::kMousePointerId);
    // Other mouse buttons are not pointers of the UI.
    PointerLog().clear();
    InputInjector::PressMouse(1, {740, 960});
    Step();
    InputInjector::ReleaseMouse(1);
    Step();
    EXPECT_THAT(PointerLog(), IsEmpty());
}

TEST_F(PointerRoutingTest, AFailingHandlerIsLoggedAndTheGestureGoesOn) {
    // Two probes share one object, and the first throws on the press. An event goes to both of
    // them, so each name is expected twice in the log.
    LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pad", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image"},
                                       {"type": "PointerProbe", "throwOnDown": true}, {"type": "PointerProbe"}]}]}]})");
    LogCapture log;
    Tap({540, 960});
    EXPECT_EQ(log.Count("Exception in PointerProbe.OnPointerDown on 'Canvas/Pad': probe refuses the press"), 1);
    // The first probe's Down is in the log despite the exception, the second probe still gets the
    // press, and both go on to Up and Click.
    EXPECT_THAT(PointerLog(), ElementsAre("Pad:Down", "Pad:Down", "Pad:Up", "Pad:Up", "Pad:Click", "Pad:Click"));
}

TEST_F(PointerRoutingTest, ATargetSwitchedOffOrDestroyedDuringAPressGetsNothingMore) {
    LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pad", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image"},
                                       {"type": "PointerProbe"}]}]}]})");
    InputInjector::Press(0, {540, 960});
    Step();
    // Switched off between press and release. The move and the release that follow must be
    // dropped: no Up, no drag events and no click.
    ObjectAt("Canvas/Pad").SetActive(false);
    InputInjector::Move(0, {600, 1000});
    Step();
    InputInjector::Release(0);
    Step();
    EXPECT_THAT(PointerLog(), ElementsAre("Pad:Down"));
    // The inactive Pad held the scene's one graphic, so nothing is left to hit.
    EXPECT_EQ(EventSystem::Get().Raycast({540, 960}), nullptr);

    ObjectAt("Canvas/Pad").SetActive(true);
    // A new press on the same finger must work normally, so nothing may be left over from the
    // interrupted gesture. The log is not cleared, hence two Down entries at the end.
    InputInjector::Press(0, {540, 960});
    Step();
    Object::Destroy(ObjectAt("Canvas/Pad"));
    Step();  // destroys wait for the end of a frame
    InputInjector::Move(0, {600, 1000});
    Step();
    InputInjector::Release(0);
    Step();
    EXPECT_THAT(PointerLog(), ElementsAre("Pad:Down", "Pad:Down"));
    // The event system must have dropped the destroyed graphic from its list, or a later raycast
    // would meet an object that no longer exists.
    EXPECT_TRUE(EventSystem::Get().graphics().empty());
}

TEST_F(PointerRoutingTest, RaycastFollowsLayoutChanges) {
    LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pad", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]}]}]})");
    auto& es = EventSystem::Get();
    auto* image = &ComponentAt<Image>("Canvas/Pad");
    // No frame runs in this test: each query has to work from the layout as it is at that moment.
    EXPECT_EQ(es.Raycast({540, 960}), image);
    EXPECT_EQ(es.Raycast({700, 960}), nullptr);
    // Pad now spans x from 650 to 750, so the point that missed a moment ago hits.
    ComponentAt<RectTransform>("Canvas/Pad").anchoredPosition = {160, 0};
    EXPECT_EQ(es.Raycast({700, 960}), image);
    // The queried point (700, 960) is exactly Pad's pivot, yet at a scale of 0 even that one is no
    // hit.
    ObjectAt("Canvas/Pad").transform().SetLocalScale({0, 0, 1});
    EXPECT_EQ(es.Raycast({700, 960}), nullptr);
}

}  // namespace pb::test
