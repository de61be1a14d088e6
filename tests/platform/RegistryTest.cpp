// The reflection registry: enumerations by name and by number, records and lists of
// records, methods called by name with an argument from data, and types registered on
// top of a base type (in whatever order the registrations run).
#include "support/EngineTest.h"

#include "EngineFixtureTypes.h"
#include "SceneQuery.h"
#include "platform/assets/Registry.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace pb::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// A base with its own fields and method, and a type built on it. The derived type is
// registered first on purpose: registrations in different files run in no fixed order.
class ChargeBase : public Behaviour {
public:
    int power = 0;
    Ref<GameObject> aim;
    // Left out of the registration below, so it is not a field for data or cloning. The clone in
    // the derived type test starts at 0 for this reason.
    int charges = 0;  // runtime
    void Charge(int n) { charges += n * power; }
};
class ChargeDerived : public ChargeBase {
public:
    float extra = 0;
};
REGISTER_COMPONENT_BASE(ChargeDerived, ChargeBase, FIELD(extra));
// The base lists just its own fields and method. ChargeDerived names this type as its base and
// gets them from there without repeating them.
REGISTER_COMPONENT(ChargeBase, FIELD(power), FIELD(aim), METHOD(Charge));

// Reads one value outside any scene. The value starts out default-initialised, so whatever the
// data omits keeps its default, and the context supplies the "values.json: value" prefix that the
// error tests look for.
template <class T>
T ReadValue(const Json& j) {
    T out{};
    ReadContext ctx;
    ctx.file = "values.json";
    ctx.field = "value";
    Codec<T>::Read(out, j, ctx);
    return out;
}

// Turns a failed read into its message. Exceptions other than AssetError pass through and fail the
// test, and a read that succeeds gives "(no error)", which matches none of the expected texts.
template <class T>
std::string ReadError(const Json& j) {
    try {
        ReadValue<T>(j);
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(no error)";
}

class RegistryTest : public EngineTest {};

TEST_F(RegistryTest, EnumsReadByNameOrNumberAndWriteTheirName) {
    EXPECT_EQ(ReadValue<ProbeKind>("Bot"), ProbeKind::Bot);
    EXPECT_EQ(ReadValue<ProbeKind>("Pillow"), ProbeKind::Pillow);
    // A number is matched against the enumerator's value, so 5 and "Bot" read as the same thing.
    EXPECT_EQ(ReadValue<ProbeKind>(5), ProbeKind::Bot);
    EXPECT_EQ(ReadValue<ProbeKind>(0), ProbeKind::None);
    // Names are case-sensitive: "bot" is unknown although "Bot" exists.
    EXPECT_THAT(ReadError<ProbeKind>("bot"), HasSubstr("values.json: value: unknown value 'bot'"));
    // Whole numbers outside the range get a range error, while 1.5 and a list are refused earlier
    // as the wrong kind of value.
    EXPECT_THAT(ReadError<ProbeKind>(300), HasSubstr("out of range"));
    EXPECT_THAT(ReadError<ProbeKind>(-1), HasSubstr("out of range"));
    EXPECT_THAT(ReadError<ProbeKind>(1.5), HasSubstr("expected an enumeration name or number"));
    EXPECT_THAT(ReadError<ProbeKind>(Json::array()), HasSubstr("expected an enumeration name or number"));
    EXPECT_EQ(Codec<ProbeKind>::Write(ProbeKind::Bot), Json("Bot"));
    EXPECT_EQ(Codec<ProbeKind>::Write(ProbeKind::None), Json("None"));
}

TEST_F(RegistryTest, RecordsReadInListsWithTheIndexInErrors) {
    // The empty record in the middle is valid: its fields keep their defaults, so count reads as
    // 0.
    auto list = ReadValue<std::vector<ProbeRecord>>(Json::parse(R"([{"count": 3, "label": "a"}, {}, {"label": "c"}])"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].count, 3);
    EXPECT_EQ(list[0].label, "a");
    EXPECT_EQ(list[1].count, 0);
    EXPECT_EQ(list[2].label, "c");

    // Indexes in the path count from zero. The first record is fine, so the bad count is reported
    // at value[1].
    EXPECT_THAT(ReadError<std::vector<ProbeRecord>>(Json::parse(R"([{}, {"count": "x"}])")),
                HasSubstr("values.json: value[1].count: expected a whole number"));
    // The key is misspelt on purpose: an unknown key must be an error, not silently skipped.
    EXPECT_THAT(ReadError<std::vector<ProbeRecord>>(Json::parse(R"([{"cuont": 1}])")),
                HasSubstr("value[0].cuont: unknown field of ProbeRecord"));
    // Here -2 is a valid whole number but breaks a rule of the record, and the path stops at the
    // record, value[0], without naming the field.
    EXPECT_THAT(ReadError<std::vector<ProbeRecord>>(Json::parse(R"([{"count": -2}])")),
                HasSubstr("value[0]: count must not be negative"));
    EXPECT_THAT(ReadError<std::vector<ProbeRecord>>(Json::parse(R"({"count": 1})")), HasSubstr("expected a list"));
    EXPECT_THAT(ReadError<std::vector<ProbeRecord>>(Json::parse(R"([7])")), HasSubstr("expected an object (ProbeRecord)"));
    // Outside a scene or prefab file a reference has nothing to point into.
    EXPECT_THAT(ReadError<std::vector<ProbeRecord>>(Json::parse(R"([{"target": "Somewhere"}])")),
                HasSubstr("object references are not allowed here"));

    Json written = Codec<std::vector<ProbeRecord>>::Write(list);
    ASSERT_TRUE(written.is_array());
    EXPECT_EQ(written[0]["count"], 3);
    EXPECT_EQ(written[0]["label"], "a");
    // An empty reference is written as null, so the key is still present in the output.
    EXPECT_TRUE(written[0]["target"].is_null());
}

TEST_F(RegistryTest, TypesAreFoundByNameAndByType) {
    const TypeInfo* fields = Registry::Find("FixtureFields");
    ASSERT_NE(fields, nullptr);
    // Both lookups give the same TypeInfo object, so types can be compared by pointer.
    EXPECT_EQ(Registry::Of<FixtureFields>(), fields);
    EXPECT_TRUE(fields->isComponent);
    EXPECT_NE(fields->FindField("hp"), nullptr);
    EXPECT_EQ(fields->FindField("hits"), nullptr);  // runtime state is not registered
    const TypeInfo* record = Registry::Find("ProbeRecord");
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->isComponent);
    EXPECT_EQ(Registry::Find("Nope"), nullptr);
    std::vector<std::string> names = Registry::ComponentNames();
    EXPECT_THAT(names, Contains("FixtureFields"));
    EXPECT_THAT(names, Contains("ChargeDerived"));
    // ProbeRecord is registered and can be found by name, but the list of components must leave
    // plain records out.
    EXPECT_THAT(names, Not(Contains("ProbeRecord")));
}

TEST_F(RegistryTest, MethodsAreInvokedByNameWithTheirArgumentFromData) {
    auto& f = GameObject::Create("Target").AddComponent<FixtureFields>();
    const TypeInfo& type = *Registry::Of<FixtureFields>();
    // The methods take an untyped pointer, so the compiler cannot catch a mismatch. The pointer
    // has to come from the self function of the same TypeInfo that supplied the method.
    void* self = type.self(&f);
    const MethodInfo* hit = type.FindMethod("Hit");
    const MethodInfo* add = type.FindMethod("AddHp");
    const MethodInfo* rename = type.FindMethod("Rename");
    ASSERT_TRUE(hit && add && rename);
    EXPECT_EQ(type.FindMethod("Explode"), nullptr);

    hit->invoke(self, Json());
    hit->invoke(self, Json(12));  // an argument for a method without one is ignored
    EXPECT_EQ(f.hits, 2);
    // The argument is converted to the method's parameter type and the calls add up: 0 + 3 - 1 =
    // 2.
    add->invoke(self, Json(3));
    add->invoke(self, Json(-1));
    EXPECT_EQ(f.hp, 2);
    rename->invoke(self, Json("fresh"));
    EXPECT_EQ(f.label, "fresh");
    try {
        // The conversion fails before the method runs, so hp is still 2 at the end.
        add->invoke(self, Json("three"));
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_THAT(e.what(), HasSubstr("(event argument)"));
        EXPECT_THAT(e.what(), HasSubstr("expected a whole number"));
    }
    EXPECT_EQ(f.hp, 2);
}

TEST_F(RegistryTest, DerivedTypeHasTheFieldsAndMethodsOfItsBase) {
    const TypeInfo* derived = Registry::Find("ChargeDerived");
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->base, Registry::Of<ChargeBase>());
    EXPECT_NE(derived->FindField("power"), nullptr);
    EXPECT_NE(derived->FindField("extra"), nullptr);
    ASSERT_NE(derived->FindMethod("Charge"), nullptr);
    std::vector<std::string> names;
    // The base's fields come first, then the type's own, each group in the order of its
    // registration.
    derived->ForEachField([&](const FieldBase& f) { names.push_back(f.name); });
    EXPECT_EQ(names, (std::vector<std::string>{"power", "aim", "extra"}));

    // The object refers to itself through aim, which sets up the clone check further down.
    LoadSceneText(R"({"objects": [{"name": "Gun", "components": [{"type": "ChargeDerived", "power": 4, "extra": 0.5,
                                                                   "aim": "Gun"}]}]})");
    auto* gun = FindObject(engine->ActiveScene(), "Gun")->GetComponent<ChargeDerived>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->power, 4);
    EXPECT_EQ(gun->extra, 0.5f);
    EXPECT_EQ(gun->aim.Get(), &gun->gameObject());
    EXPECT_EQ(gun->TypeName(), "ChargeDerived");
    // A method registered on the base is called with the pointer from the derived type. With power
    // 4 and argument 2, charges becomes 2 * 4 = 8.
    derived->FindMethod("Charge")->invoke(derived->self(gun), Json(2));
    EXPECT_EQ(gun->charges, 8);

    GameObject& copy = Instantiate(gun->gameObject());
    auto* c = copy.GetComponent<ChargeDerived>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->power, 4);
    EXPECT_EQ(c->extra, 0.5f);
    // A reference into the cloned object is redirected to the clone. Had the pointer been copied
    // as it was, it would still lead to the original Gun.
    EXPECT_EQ(c->aim.Get(), &copy);
    EXPECT_EQ(c->charges, 0);
}

TEST_F(RegistryTest, ComponentsMadeInCodeKnowTheirRegisteredType) {
    // No scene data is involved here: AddComponent alone has to connect the component to its
    // registered type.
    auto& f = GameObject::Create("Coded").AddComponent<FixtureFields>();
    EXPECT_EQ(f.Type(), Registry::Of<FixtureFields>());
    EXPECT_EQ(f.TypeName(), "FixtureFields");
}

}  // namespace
}  // namespace pb::test
