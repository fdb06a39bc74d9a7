/*
 * Tests InputField end to end: taps, text and keys are queued in the input service of a
 * UiTestWorld, and a frame is run so that they reach the field. The fixture builds a box with a
 * text label, a hint and the field, and records both events in order. The cases cover focus,
 * selection editing, masking, the character limit, setup during a deferred wake and a
 * non-interactable field.
 */
#include "platform/ui/InputField.h"

#include <gtest/gtest.h>

#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using testing::UiTestWorld;

// The listeners capture `this`, so a fixture must stay where it was built and not be copied or
// moved.
struct FieldFixture {
    UiTestWorld world;
    Image* box = world.MakeImage("field", {540, 960}, {600, 100});
    Label* label = nullptr;
    Label* hint = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
    FieldFixture() {
        auto* text = world.MakeRect("text", &box->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, -10});
        label = text->gameObject().AddComponent<Label>();
        auto* p = world.MakeRect("hint", &box->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, -10});
        hint = p->gameObject().AddComponent<Label>();
        hint->setText("Digite seu nome");
        field = box->gameObject().AddComponent<InputField>();
        field->textComponent = label;
        field->placeholder = hint;
        field->Awake();  // picks up the text component assigned after it woke
        field->onValueChanged.Add([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.Add([this](const std::string& s) { ends.push_back(s); });
        world.RunFrames(1);
    }
    // Input is only queued until a frame runs, so results can be checked as soon as this returns.
    void Type(const std::string& s) {
        world.input().TextInput(s);
        world.RunFrames(1);
    }
    // Press and release land in the same frame. The parameter type needs `ui::` because the
    // method's own name hides the enum.
    void Key(ui::Key k, bool shift = false) {
        KeyModifiers m;
        m.shift = shift;
        world.input().KeyDown(k, m);
        world.input().KeyUp(k);
        world.RunFrames(1);
    }
};

TEST(InputField, TypingNeedsFocusFromATap) {
    FieldFixture f;
    // Nothing is selected yet, so the service has no object to give the text to.
    f.Type("ignored");
    EXPECT_EQ(f.field->text(), "");
    f.world.Tap({540, 960});
    EXPECT_TRUE(f.field->isFocused());
    EXPECT_EQ(f.world.input().selected(), &f.field->gameObject());
    f.Type("Jo");
    f.Type("ão");
    EXPECT_EQ(f.field->text(), "João");
    EXPECT_EQ(f.label->text(), "João");
    EXPECT_FALSE(f.hint->enabled());
    // Backspace leaves "Joã" with the caret at the end. Left steps over "ã", two bytes, as one
    // character, and shift with Left then selects the "o". The caret moves add no entry to
    // `changes`.
    f.Key(Key::Backspace);
    f.Key(Key::Left);
    f.Key(Key::Left, true);
    f.Type("é");
    EXPECT_EQ(f.field->text(), "Jéã");  // the "o" between the caret moves was replaced
    EXPECT_EQ(f.changes, (std::vector<std::string>{"Jo", "João", "Joã", "Jéã"}));
    // Tapping elsewhere ends the edit.
    f.world.Tap({100, 100});
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(f.ends, std::vector<std::string>{"Jéã"});
    f.Type("x");
    EXPECT_EQ(f.field->text(), "Jéã");
}

TEST(InputField, ShowsTagsAsTypedAndPasswordsMasked) {
    FieldFixture f;
    f.world.Tap({540, 960});
    f.Type("<b>oi</b>");
    EXPECT_FALSE(f.label->richText());
    EXPECT_EQ(f.label->text(), "<b>oi</b>");
    f.field->contentType = InputField::ContentType::Password;
    // contentType is a plain field and redraws nothing by itself; setText and the frame do.
    // "senhã" is six bytes but five characters, hence five asterisks.
    f.field->setText("senhã");
    f.world.RunFrames(1);
    EXPECT_EQ(f.label->text(), "*****");
    EXPECT_EQ(f.field->text(), "senhã");
}

TEST(InputField, CharacterLimitAndReturnEndsTheEdit) {
    FieldFixture f;
    f.field->setCharacterLimit(4);
    f.world.Tap({540, 960});
    // Text that is too long is cut to what fits, not refused as a whole; once the field is full,
    // "x" adds nothing.
    f.Type("Conceição");
    EXPECT_EQ(f.field->text(), "Conc");
    f.Type("x");
    EXPECT_EQ(f.field->text(), "Conc");
    f.Key(Key::Return);
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(f.ends, std::vector<std::string>{"Conc"});
}

TEST(InputField, CanBeSetUpWhileASceneBuilds) {
    // The fixture is not used here, since its components wake as they are added.
    UiTestWorld world;
    // Components attached during a scene build wake only after it.
    auto mark = world.BeginDeferredWake();
    auto* box = world.MakeImage("field", {540, 960}, {600, 100});
    auto* label = world.MakeRect("text", &box->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})
                      ->gameObject()
                      .AddComponent<Label>();
    auto* field = box->gameObject().AddComponent<InputField>();
    field->textComponent = label;
    field->setCharacterLimit(4);
    // Limit and text are applied before Awake has run. "Ação!" has five characters, so the limit
    // of four drops the "!", counting characters and not the seven bytes.
    field->setText("Ação!");
    auto pending = world.EndDeferredWake(mark);
    world.FinishDeferredWake({pending.begin(), pending.end()});
    world.RunFrames(1);
    EXPECT_EQ(field->text(), "Ação");
    EXPECT_EQ(label->text(), "Ação");
    // Shows that the late Awake still set up the label.
    EXPECT_FALSE(label->richText());
}

TEST(InputField, ANonInteractableFieldTakesNoText) {
    FieldFixture f;
    f.field->setInteractable(false);
    // The tap may select the object, but OnSelect refuses the focus, so OnTextInput drops the
    // text.
    f.world.Tap({540, 960});
    f.Type("abc");
    EXPECT_EQ(f.field->text(), "");
}

}  // namespace
}  // namespace platform::ui
