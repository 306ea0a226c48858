// Scene files: what a good file builds, and how a bad one is refused whole.
#include "loader/scene_file.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/binding.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

namespace {

// Stands in for an engine component with many kinds of setting: a flag, numbers, text, a vector, a
// rotation, object and component references, a list and bindings. The initial values matter,
// because the tests tell an authored value from an untouched one by them.
class Gadget : public engine::Component {
 public:
  bool flag = false;
  int count = 3;
  float speed = 1.5f;
  std::string label = "none";
  engine::Vec3 offset{0.0f};
  engine::Quat turn = engine::identity_rotation();
  engine::Ref<engine::SceneObject> target;
  engine::Ref<Gadget> partner;
  std::vector<engine::Ref<engine::SceneObject>> items;
  std::vector<Gadget*> pushed;
  engine::Bindings onPress;
  // Registered below as a field and not as a setting, so a file that writes it is refused; the
  // StateIsNotASetting case relies on that.
  int calls = 0;
  int last_argument = 0;

  void Poke() { ++calls; }
  // Keeps the argument so that a test can see which value a binding delivered. It starts at 0, so
  // reading 5 afterwards proves that the call arrived.
  void PokeWith(int n) { last_argument = n; }

  // The names given here are the keys a file uses under "settings" and the words it uses for
  // "operation", and the expected error texts quote them, so a rename must be carried into the
  // cases below. The int parameter of PokeWith is what makes the argument "five" a type error.
  static void describe(engine::TypeBuilder<Gadget>& t) {
    t.setting("flag", &Gadget::flag)
        .setting("count", &Gadget::count)
        .setting("speed", &Gadget::speed)
        .setting("label", &Gadget::label)
        .setting("offset", &Gadget::offset)
        .setting("turn", &Gadget::turn)
        .setting("target", &Gadget::target)
        .setting("partner", &Gadget::partner)
        .setting("items", &Gadget::items)
        .setting("onPress", &Gadget::onPress)
        .field("calls", &Gadget::calls)
        .op("Poke", &Gadget::Poke)
        .op("PokeWith", &Gadget::PokeWith);
  }
};

// Has no data; it exists for its requirement. Alone on an object it makes the load fail, and
// beside a Gadget, as on object A of WrongComponentType, it is accepted and serves as a component
// of the wrong type to refer to.
class Needy : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Needy>& t) { t.requires_component<Gadget>(); }
};

// Loads one text into a fresh world and scene, so no test sees objects left by another. The
// constructor asserts nothing: a refused file leaves its errors in the errors member, and an empty
// list means that the load succeeded.
struct Loaded {
  engine::World world;
  // Must stay below world: members are constructed in the order of declaration and the scene takes
  // the world, and on destruction the scene goes first.
  engine::Scene scene{world, "Test", 0};
  engine::Errors errors;

  explicit Loaded(std::string_view text) {
    // The registry is shared by the whole process while a Loaded is made for each text, so the
    // same two names are added again and again. Adding a name that is already there with the same
    // type has to be harmless.
    engine::Registry::shared().add<Gadget>("Gadget");
    engine::Registry::shared().add<Needy>("Needy");
    if (auto loaded = loader::load_scene_text(text, "test.scene.json", scene); !loaded)
      errors = loaded.errors();
  }
  // Dereferences both lookups without a check, so the path must name an object that exists and has
  // a Gadget. Tests assert that there were no errors before they call it.
  Gadget& gadget(std::string_view path) { return *scene.find(path)->get<Gadget>(); }
};

TEST(SceneFile, BuildsObjectsTransformsComponentsAndSettings) {
  // Root refers to Other, which comes later in the list, and to its own child, so references can
  // be settled only once the objects they name exist.
  Loaded l(R"({
    "objects": [
      { "name": "Root", "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2],
        "components": [
          { "type": "Gadget", "settings": {
              "flag": true, "count": 9, "speed": 4, "label": "hi", "offset": [1, 0, 0],
              "turn": [0, 0, 0, 1], "target": "Root/Child", "partner": "Other#Gadget",
              "items": ["Root", "Other"],
              "onPress": [ { "call": "Other#Gadget", "operation": "PokeWith", "argument": 5 },
                           { "setActive": "Root/Child", "active": false } ] } }
        ],
        "children": [ { "name": "Child", "active": false } ] },
      { "name": "Other", "components": [ { "type": "Gadget", "enabled": false } ] }
    ]
  })");
  // The message is evaluated only when the assertion fails, which means there is at least one
  // error, so front() has something to return.
  ASSERT_TRUE(l.errors.empty()) << l.errors.front().text();
  Gadget& g = l.gadget("Root");
  EXPECT_TRUE(g.flag);
  EXPECT_EQ(g.count, 9);
  // The file writes the whole number 4 for a float, which is accepted. The reverse is not:
  // WrongType gives 1.5 to the int count and is refused.
  EXPECT_FLOAT_EQ(g.speed, 4.0f);
  EXPECT_EQ(g.label, "hi");
  EXPECT_EQ(g.target.get(), l.scene.find("Root/Child"));
  // References are compared by address, so an equal but separate Gadget would not pass.
  EXPECT_EQ(g.partner.get(), &l.gadget("Other"));
  ASSERT_EQ(g.items.size(), 2u);
  EXPECT_EQ(g.items[1].get(), l.scene.find("Other"));
  EXPECT_FALSE(l.gadget("Other").enabled());
  EXPECT_FALSE(l.scene.find("Root/Child")->active_self());
  EXPECT_FLOAT_EQ(l.scene.find("Root")->transform().local_position().y, 2.0f);
  // A turn of 90 degrees about y takes the forward axis from z to x. The tolerance allows for
  // rounding in the conversion from angles to a rotation.
  EXPECT_NEAR(l.scene.find("Root")->transform().forward().x, 1.0f, 1e-5f);

  ASSERT_EQ(g.onPress.size(), 2u);
  // Loading only stores the bindings; nothing is called until here. The Gadget on Other was loaded
  // disabled, and the call is still expected to reach it.
  engine::run_bindings(g.onPress, l.world.log());
  EXPECT_EQ(l.gadget("Other").last_argument, 5);
  EXPECT_FALSE(l.scene.find("Root/Child")->active_self());
}

TEST(SceneFile, DefaultsStandWhereNothingIsAuthored) {
  Loaded l(R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget" } ] } ] })");
  ASSERT_TRUE(l.errors.empty());
  // 3 and 1.5 are the initialisers in Gadget, so a change there has to be repeated here.
  EXPECT_EQ(l.gadget("A").count, 3);
  EXPECT_FLOAT_EQ(l.gadget("A").speed, 1.5f);
}

TEST(SceneFile, TemplatesAreReferredToByName) {
  Loaded l(R"({
    "templates": [ { "name": "Boom", "children": [ { "name": "Spark" } ] } ],
    "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "target": "template:Boom/Spark" } } ] } ]
  })");
  ASSERT_TRUE(l.errors.empty()) << l.errors.front().text();
  // The target is the child inside the template itself, not a copy of it. The path given to the
  // template's find starts below the template, hence "Spark" and not "Boom/Spark".
  EXPECT_EQ(l.gadget("A").target.get(), l.scene.find_template("Boom")->find("Spark"));
}

TEST(SceneFile, ReferencesNameTheirObjectLevelByLevel) {
  // The same names under other parents, and a template named as a root is, are other objects.
  Loaded l(R"({
    "templates": [ { "name": "T", "children": [ { "name": "X" } ] } ],
    "objects": [
      { "name": "A", "children": [ { "name": "X", "components": [ { "type": "Gadget" } ] } ] },
      { "name": "T", "children": [ { "name": "X" } ] },
      { "name": "B", "children": [ { "name": "X", "components": [ { "type": "Gadget", "settings": {
          "target": "A/X", "partner": "A/X#Gadget", "items": ["T/X", "template:T/X", "template:T", "B"] } } ] } ] }
    ]
  })");
  ASSERT_TRUE(l.errors.empty()) << l.errors.front().text();
  // Four objects are named X: under A, under the root T, under the template T and under B. A
  // lookup by the last name alone could return any of them, even the X that holds this Gadget.
  Gadget& g = l.gadget("B/X");
  EXPECT_EQ(g.target.get(), l.scene.find("A/X"));
  EXPECT_EQ(g.partner.get(), &l.gadget("A/X"));
  ASSERT_EQ(g.items.size(), 4u);
  EXPECT_EQ(g.items[0].get(), l.scene.find("T/X"));
  EXPECT_EQ(g.items[1].get(), l.scene.find_template("T")->find("X"));
  EXPECT_EQ(g.items[2].get(), l.scene.find_template("T"));
  EXPECT_EQ(g.items[3].get(), l.scene.find("B"));
  // The two checks above would also pass if both lookups gave the same object; this one shows that
  // the root T and the template T keep separate children.
  EXPECT_NE(g.items[0].get(), g.items[1].get());
}

struct BadCase {
  // Becomes the last part of the test's name, so it must be unique in the list and made of letters
  // and digits.
  const char* name;
  const char* text;
  const char* error;  // the first error, whole
};

class SceneFileRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(SceneFileRefuses, WithTheFileThePlaceAndTheReason) {
  Loaded l(GetParam().text);
  ASSERT_FALSE(l.errors.empty());
  // Compares the place as well as the reason, so a changed column or path fails the case. Errors
  // after the first are not looked at.
  EXPECT_EQ(l.errors.front().text(), GetParam().error);
}

// Columns count from 1. For a key the place is its opening quote: in UnknownSetting "sped" starts
// at column 81. For an element of a list it is the opening brace: in DuplicateSiblings the second
// object opens at column 33. Where a raw string runs over two lines, the indentation of the second
// line counts too, as in 2:74 of MissingObjectDeepInTheTree, so reformatting such a text changes
// the expected place.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileRefuses,
    ::testing::Values(
        BadCase{"NotJson", "{ \"objects\": [ }",
                "test.scene.json:1:16: not valid JSON: syntax error while parsing value - "
                "unexpected '}'; expected '[', '{', or a literal"},
        BadCase{"NotAnObject", "[1, 2]", "test.scene.json: expected a JSON object, found [1,2]"},
        BadCase{"UnknownTopKey", R"({ "object": [] })", "test.scene.json:1:3: object: unknown key"},
        BadCase{"UnknownComponent",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Gizmo" } ] } ] })",
                "test.scene.json:1:49: objects[0].components[0].type: unknown component type "
                "\"Gizmo\""},
        BadCase{
            "UnknownSetting",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "sped": 1 } } ] } ] })",
            "test.scene.json:1:81: objects[0].components[0].settings.sped: Gadget has no setting "
            "\"sped\""},
        BadCase{
            "StateIsNotASetting",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "calls": 1 } } ] } ] })",
            "test.scene.json:1:81: objects[0].components[0].settings.calls: Gadget has no setting "
            "\"calls\""},
        BadCase{
            "WrongType",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "count": 1.5 } } ] } ] })",
            "test.scene.json:1:81: objects[0].components[0].settings.count: expected int, found "
            "the number 1.5"},
        BadCase{
            "WrongVector",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "offset": [1, 2] } } ] } ] })",
            "test.scene.json:1:81: objects[0].components[0].settings.offset: expected vector3, "
            "found [1,2]"},
        BadCase{
            "MissingObject",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "target": "A/Nope" } } ] } ] })",
            "test.scene.json:1:81: objects[0].components[0].settings.target: no object at "
            "\"A/Nope\""},
        BadCase{
            "WrongComponentType",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget" }, { "type": "Needy" } ] },
                                  { "name": "B", "components": [ { "type": "Gadget", "settings": { "partner": "A#Needy" } } ] } ] })",
            "test.scene.json:2:100: objects[1].components[0].settings.partner: expected a Gadget "
            "component, found a Needy"},
        BadCase{
            "UnknownOperation",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "onPress": [ { "call": "A#Gadget", "operation": "Pook" } ] } } ] } ] })",
            "test.scene.json:1:81: objects[0].components[0].settings.onPress: binding 0: Gadget "
            "has no operation \"Pook\""},
        BadCase{
            "ArgumentOfTheWrongType",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "onPress": [ { "call": "A#Gadget", "operation": "PokeWith", "argument": "five" } ] } } ] } ] })",
            "test.scene.json:1:81: objects[0].components[0].settings.onPress: binding 0: argument "
            "of Gadget.PokeWith: expected a value of type int, found the text \"five\""},
        BadCase{
            "ArgumentPastAnInt",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "onPress": [ { "call": "A#Gadget", "operation": "PokeWith", "argument": 18446744073709551615 } ] } } ] } ] })",
            "test.scene.json:1:81: objects[0].components[0].settings.onPress: binding 0: argument "
            "of Gadget.PokeWith: expected a value of type int, found the number "
            "18446744073709551615"},
        BadCase{"DuplicateSiblings", R"({ "objects": [ { "name": "A" }, { "name": "A" } ] })",
                "test.scene.json:1:33: objects[1]: the name \"A\" is already used by a sibling; "
                "paths must be unique"},
        BadCase{
            "DuplicateChildOfATemplate",
            R"({ "templates": [ { "name": "T", "children": [ { "name": "C" }, { "name": "C" } ] } ] })",
            "test.scene.json:1:64: templates[0].children[1]: the name \"C\" is already used by a "
            "sibling; paths must be unique"},
        BadCase{
            "MissingObjectDeepInTheTree",
            R"({ "objects": [ { "name": "A" }, { "name": "B", "children": [ { "name": "C", "components": [
                 { "type": "Gadget" }, { "type": "Gadget", "settings": { "target": "A/C" } } ] } ] } ] })",
            "test.scene.json:2:74: objects[1].children[0].components[1].settings.target: no "
            "object at \"A/C\""},
        BadCase{"MissingRequiredComponent",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Needy" } ] } ] })",
                "test.scene.json:1:47: objects[0].components[0]: Needy needs a Gadget on the same "
                "object"},
        BadCase{
            "SecondComponentThatIsNotThere",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "partner": "A#Gadget[1]" } } ] } ] })",
            "test.scene.json:1:81: objects[0].components[0].settings.partner: \"A\" has no such "
            "Gadget component"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(SceneFile, ALongNameIsCheckedWithoutExhaustingTheStack) {
  // A check that recursed once per character would go a million calls deep on this name.
  const std::string name(1'000'000, 'N');
  Loaded good(R"({ "objects": [ { "name": ")" + name + R"(" } ] })");
  EXPECT_TRUE(good.errors.empty()) << good.errors.front().text();
  // The same length again, now with a slash near the end, so the whole name has to be read before
  // the fault is found. A slash parts the levels of a path and # parts an object from its
  // component, so neither may occur in a name.
  Loaded bad(R"({ "objects": [ { "name": ")" + name + R"(/x" } ] })");
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_NE(bad.errors[0].text().find("expected a name: not empty, without / or #"),
            std::string::npos);
}

TEST(SceneFile, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // Where the 201st level opens (the file's object is the first), so that an editor can jump
  // there; a fault of the JSON before it does not hide it, and brackets in a text do not count.
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  // The enclosing object is level 1, so 199 brackets reach level 200 exactly, the deepest that is
  // allowed.
  const std::string level_200 = std::string(199, '[') + std::string(199, ']');
  struct Case {
    std::string text;
    bool refused_for_depth;
  };
  for (const Case& c :
       {Case{"{ \"objects\": " + deep + "}", true},
        Case{"{ \"a\": , \"objects\": " + deep + "}", true}, Case{"{ \"objects\": " + deep, true},
        Case{"{ \"objects\": [], \"description\": \"" + deep + "\" }", false},
        Case{"{ \"description\": " + level_200 + " }", false}}) {
    // Shortened because the texts hold up to 20,000 brackets.
    SCOPED_TRACE(c.text.substr(0, 40));
    Loaded l(c.text);
    const std::string refusal = "values are nested more than 200 levels deep";
    if (c.refused_for_depth) {
      ASSERT_EQ(l.errors.size(), 1u);
      // find counts from 0 and columns from 1. The first bracket opens level 2, so level 201 is
      // opened by the 200th bracket, 199 places further on. In the first case the first bracket is
      // at index 13, which gives 13 + 199 + 1 = column 213.
      EXPECT_EQ(l.errors[0].text(),
                fmt::format("test.scene.json:1:{}: {}", c.text.find('[') + 200, refusal));
    } else {
      // These files may be refused for other reasons, such as a description that is not a text.
      // The bare message is compared, since text() starts with the place and would never equal the
      // refusal.
      for (const engine::Error& e : l.errors) EXPECT_NE(e.message, refusal);
    }
  }
}

TEST(SceneFile, AFaultOfTheFormatRefusesTheFileByItselfWhereverItIs) {
  // Roots are built as they are checked; faults of the format found later still stand alone,
  // without what building the earlier roots found.
  for (const char* text : {
           R"({ "objects": [ { "name": "A", "components": [ { "type": "Needy" } ] },
                             { "name": "B", "position": [1] } ] })",
           R"({ "templates": [ { "name": "T" } ],
                "objects": [ { "name": "A", "components": [ { "type": "Needy" } ] } ],
                "assets": { "sounds": { "s": {} } } })"}) {
    // In both texts A lacks the Gadget that Needy requires, which is found by building, and a
    // fault of the format follows it. Only the latter may be reported.
    SCOPED_TRACE(text);
    Loaded l(text);
    ASSERT_EQ(l.errors.size(), 1u) << l.errors.front().text();
    EXPECT_EQ(l.errors[0].text().find("Needy needs"), std::string::npos);
  }
}

TEST(SceneFile, BuildsTheSameSceneWhateverTheOrderOfItsKeys) {
  // Roots are built as they are checked when templates come first, else after the check;
  // either way templates are made first, and a key given twice keeps its last value.
  const std::string t = R"("templates": [ { "name": "T", "children": [ { "name": "C" } ] } ])";
  const std::string o =
      R"("objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "target": "template:T/C" } } ] },
                       { "name": "B", "components": [ { "type": "Gadget", "settings": { "target": "A" } } ] } ])";
  for (const std::string& text : {
           "{ " + t + ", " + o + " }",
           "{ " + o + ", " + t + " }",
           R"({ "objects": [ { "name": "X" } ], )" + t + ", " + o + " }",
           "{ " + t + R"(, "objects": [ { "name": "X" } ], )" + o + " }",
       }) {
    SCOPED_TRACE(text);
    Loaded l(text);
    ASSERT_TRUE(l.errors.empty()) << l.errors.front().text();
    // In the last two texts "objects" is given twice. A count of 2 shows that X from the first
    // list is gone, even where templates came first and X could already have been built.
    ASSERT_EQ(l.scene.root_count(), 2u);
    EXPECT_EQ(l.scene.root(0).name(), "A");
    EXPECT_EQ(l.scene.root(1).name(), "B");
    ASSERT_NE(l.scene.find_template("T"), nullptr);
    EXPECT_EQ(l.gadget("A").target.get(), l.scene.find_template("T")->find("C"));
    EXPECT_EQ(l.gadget("B").target.get(), l.scene.find("A"));
  }
}

TEST(SceneFile, ReportsEveryErrorNotJustTheFirst) {
  Loaded l(
      R"({ "objects": [ { "name": "A", "components": [ { "type": "Gadget", "settings": { "count": "x", "flag": 1 } } ] } ] })");
  // One error for each wrong setting: a text for the int count and a number for the bool flag. The
  // first must not end the reading of the component.
  EXPECT_EQ(l.errors.size(), 2u);
}

}  // namespace
