/*
 * Tests how the advert consent is decided, with a real HTTP client talking to a loopback server
 * and the engine stepped frame by frame. A request for the state goes first to the store, then to
 * the endpoint, and last to the dialog, whose answer is stored and delivered to the caller. The
 * fixture provides the services, starts on an empty screen and records the deliveries, so each
 * test sets up a store or a reply, asks, and runs frames until an answer or the dialog appears.
 * The last two tests build two engines to check that controller and dialog belong to one engine
 * each.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/net/AddressOpener.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsSettings.h"
#include "game/ads/GDPRCanvas.h"
#include "game/ads/GDPRController.h"
#include "game/screens/Screens.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestGame.h"

using game::ConsentState;
using game::GDPRCanvas;
using game::GDPRController;
using testing_support::LoopbackHttpServer;
using testing_support::runFramesUntil;

namespace {

// Keeps the addresses instead of opening them. An empty one is refused and leaves no record, so an
// empty list means that no usable address came through.
struct RecordingOpener : engine::AddressOpener {
    std::vector<std::string> opened;
    bool open(std::string_view address) override {
        if (address.empty()) return false;
        opened.emplace_back(address);
        return true;
    }
};

// For a depth of 3 this gives "[[[]]]", which is valid JSON. At the 400000 used below, a reader
// that called itself once per level would need as many stack frames.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The engine holds plain pointers to the client, settings and opener. They are declared before it
// because members are destroyed in reverse order, so they outlive it.
struct ConsentTest : ::testing::Test {
    LoopbackHttpServer server;
    engine::HttpClient http;
    game::AdsSettings settings;
    RecordingOpener opener;
    testing_support::TestEngine t;

    void SetUp() override {
        // The settings are shared by address, so a test can change the endpoint later and the next
        // lookup uses the new one.
        settings.consentEndpoint = server.baseUrl();
        e().provide<engine::HttpClient>(&http);
        e().provide<game::AdsSettings>(&settings);
        e().provide<engine::AddressOpener>(&opener);
        game::registerScreens(e());
        e().registerScreen("Blank", [](engine::Object&) {});
        e().start("Blank");
    }
    engine::Engine& e() { return *t.engine; }
    engine::ProfileStore& store() { return *t.store; }
    GDPRController& consent() { return GDPRController::instance(e()); }

    // Null both when the dialog has not been made yet and when there is more than one, so
    // dialogShown() is false in either case.
    engine::Object* dialog() {
        auto found = e().findAll("GDPRDialog");
        return found.size() == 1 ? found.front() : nullptr;
    }
    bool dialogShown() { return dialog() && dialog()->shown(); }
    // The assertion leaves only this helper: a button that is not found marks the test as failed,
    // but the test itself runs on. The frame afterwards lets the effects of the press settle
    // before the caller checks them.
    void press(const char* name) {
        auto found = e().findAll(name);
        ASSERT_EQ(found.size(), 1u) << name;
        e().press(*found.front()->get<engine::Button>());
        t.frames(1);
    }

    // Asks for the state and records every delivery.
    std::vector<ConsentState> answers;
    void ask() {
        consent().GetGDPRConsentState([this](ConsentState s) { answers.push_back(s); });
    }
    void commit() { store().commitGroup(); }
};

TEST_F(ConsentTest, AStoredStateIsAnsweredAtOnceWithoutLookupOrDialog) {
    // It is the presence of the key that counts, not its value: 0 is answered like the others, and
    // 7 is handed back as it is.
    for (int stored : {0, 1, 2, 7}) {
        answers.clear();
        store().setInt("ConsentState", stored);
        commit();
        ask();
        ASSERT_EQ(answers.size(), 1u) << "within the call, for " << stored;
        EXPECT_EQ(static_cast<int>(answers[0]), stored);
        // Gives a stray lookup or a second delivery time to show itself before the counts are
        // checked.
        t.frames(30);
        EXPECT_EQ(answers.size(), 1u);
    }
    EXPECT_TRUE(server.paths().empty());
    EXPECT_TRUE(e().findAll("GDPR Canvas").empty()) << "the dialog was never made";
}

TEST_F(ConsentTest, OutsideTheRegionConsentIsStoredWithoutAsking) {
    server.setReply(LoopbackHttpServer::body(R"({"is_request_in_eea_or_unknown":false,"companies":[1,2]})"));
    EXPECT_TRUE(consent().IsGDPRApplicable()) << "on an empty store";
    ask();
    // Unlike a stored state, a looked-up one cannot arrive within the call; it needs frames to
    // run.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(runFramesUntil(e(), [&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<ConsentState>{ConsentState::Personalized});
    EXPECT_EQ(store().getString("GDPRApplicable"), "No");
    // The default of -1 is no consent state, so a key that was never written fails here instead of
    // passing by chance.
    EXPECT_EQ(store().getInt("ConsentState", -1), 1);
    EXPECT_FALSE(consent().IsGDPRApplicable());
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(server.paths(), std::vector<std::string>{"/getconfig/pubvendors"});
}

// Every answer that does not place the player outside the region ends in the dialog; the
// store holds nothing until the player answers.
TEST_F(ConsentTest, AnyOtherAnswerAsksThePlayer) {
    struct Case {
        const char* what;
        std::optional<LoopbackHttpServer::Reply> reply;  // none: the connection is refused
    };
    // Only a whole JSON object with the literal false at its top level counts as outside the
    // region. Hence the cases that come close: the false in a nested object, the text cut off just
    // after it, the string "false", the number 0, and a complete answer followed by a NUL and
    // junk. The NUL is appended as a char, because a C string literal would end there.
    const Case cases[] = {
        {"inside the region", LoopbackHttpServer::body(R"({"is_request_in_eea_or_unknown":true})")},
        {"without the member", LoopbackHttpServer::body(R"({"other":false,"x":{"is_request_in_eea_or_unknown":false}})")},
        {"an empty body", LoopbackHttpServer::body("")},
        {"not JSON", LoopbackHttpServer::body("<html>busy</html>", 503)},
        {"cut-off JSON", LoopbackHttpServer::body(R"({"is_request_in_eea_or_unknown":false)")},
        {"a string", LoopbackHttpServer::body(R"({"is_request_in_eea_or_unknown":"false"})")},
        {"a number", LoopbackHttpServer::body(R"({"is_request_in_eea_or_unknown":0})")},
        {"null", LoopbackHttpServer::body(R"({"is_request_in_eea_or_unknown":null})")},
        {"not an object", LoopbackHttpServer::body("[false]")},
        {"an answer, a NUL and more", LoopbackHttpServer::body(std::string(R"({"is_request_in_eea_or_unknown":false})") +
                                                               '\0' + "junk")},
        {"a huge body", LoopbackHttpServer::huge(40u << 20)},
        {"deep nesting", LoopbackHttpServer::body(nested(400000))},
        {"refused", std::nullopt},
    };
    // Flipped after each case so that both buttons are used: of the thirteen cases, seven accept
    // and six decline.
    bool accept = true;
    for (const Case& c : cases) {
        // Without the wipe, the state stored by the previous case would be answered at once and
        // neither lookup nor dialog would follow.
        store().wipe();
        commit();
        answers.clear();
        server.clearPaths();
        if (c.reply) {
            server.setReply(*c.reply);
            settings.consentEndpoint = server.baseUrl();
        } else {
            settings.consentEndpoint = LoopbackHttpServer::refusedBaseUrl();
        }
        ask();
        ASSERT_TRUE(runFramesUntil(e(), [&] { return dialogShown(); })) << c.what;
        EXPECT_TRUE(answers.empty()) << c.what;
        EXPECT_FALSE(store().hasKey("ConsentState")) << c.what;
        // With a refused connection the request never reaches this server, so there is no path to
        // compare.
        if (c.reply) {
            EXPECT_EQ(server.paths(), std::vector<std::string>{"/getconfig/pubvendors"}) << c.what;
        }

        press(accept ? "AcceptButton" : "DeclineButton");
        const ConsentState want = accept ? ConsentState::Personalized : ConsentState::Non_Personalized;
        EXPECT_EQ(answers, std::vector<ConsentState>{want}) << c.what;
        EXPECT_EQ(store().getInt("ConsentState", -1), static_cast<int>(want)) << c.what;
        // Only a lookup that says "outside" writes this key. Without it the player counts as
        // inside the region, which is why the next check expects true.
        EXPECT_FALSE(store().hasKey("GDPRApplicable")) << "an answer in the dialog leaves it; " << c.what;
        EXPECT_TRUE(consent().IsGDPRApplicable()) << c.what;
        EXPECT_FALSE(dialogShown()) << c.what;
        accept = !accept;
    }
}

TEST_F(ConsentTest, DeepNestingBesideTheMemberIsReadToTheEnd) {
    // The member comes after the deep array, so a reader that gave up at some depth would miss the
    // false and open the dialog. In the table above the same nesting stood alone and had no member
    // to find.
    server.setReply(LoopbackHttpServer::body(R"({"deep":)" + nested(400000) + R"(,"is_request_in_eea_or_unknown":false})"));
    ask();
    ASSERT_TRUE(runFramesUntil(e(), [&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<ConsentState>{ConsentState::Personalized});
}

TEST_F(ConsentTest, TheStatusIsNotLookedAt) {
    // The 503 case above asks the player because of its body, not its status; here a readable body
    // decides although the status is 500.
    server.setReply(LoopbackHttpServer::body(R"({"is_request_in_eea_or_unknown":false})", 500));
    ask();
    ASSERT_TRUE(runFramesUntil(e(), [&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<ConsentState>{ConsentState::Personalized});
}

TEST_F(ConsentTest, ALookupThatStallsPastFiveSecondsAsksThePlayer) {
    server.setReply(LoopbackHttpServer::stall(60));
    ask();
    ASSERT_TRUE(runFramesUntil(e(), [&] { return dialogShown(); }, 30.0));
    // The dialog would also appear after a refused or unreadable answer; the log line proves that
    // the time limit brought it up.
    EXPECT_TRUE(t.log.contains("Consent lookup: no answer within 5000 ms"));
    press("DeclineButton");
    EXPECT_EQ(answers, std::vector<ConsentState>{ConsentState::Non_Personalized});
}

TEST_F(ConsentTest, WithoutAnEndpointThePlayerIsAskedAndNothingIsFetched) {
    settings.consentEndpoint = "";
    ask();
    // No frame has run since the call, so the dialog must have been opened inside it.
    EXPECT_TRUE(dialogShown()) << "at once";
    t.frames(5);
    EXPECT_TRUE(server.paths().empty());
}

TEST_F(ConsentTest, UpdatingAsksAgainAndOverwritesTheStoredState) {
    store().setInt("ConsentState", 1);
    commit();
    std::vector<ConsentState> updates;
    // An update passes over both the stored state and the lookup: the dialog is up when the call
    // returns, and the server sees no request.
    consent().UpdateGDPRConsentState([&](ConsentState s) { updates.push_back(s); });
    EXPECT_TRUE(dialogShown());
    press("DeclineButton");
    EXPECT_EQ(updates, std::vector<ConsentState>{ConsentState::Non_Personalized});
    EXPECT_EQ(store().getInt("ConsentState", -1), 2);
    EXPECT_TRUE(server.paths().empty());
}

TEST_F(ConsentTest, AskedAgainItShowsTheChoiceInForceAndCanBeLeftAsItIs) {
    // Both helpers take the first match without checking that there is one, so they may be called
    // only once the dialog has been made.
    auto text = [&](const char* name) { return e().findAll(name).front()->get<engine::Text>()->text; };
    auto shown = [&](const char* name) { return e().findAll(name).front()->shown(); };
    // The first time there is no way out but an answer.
    std::vector<ConsentState> updates;
    consent().UpdateGDPRConsentState([&](ConsentState s) { updates.push_back(s); });
    ASSERT_TRUE(dialogShown());
    EXPECT_FALSE(shown("CloseConsentButton"));
    EXPECT_FALSE(shown("ConsentCurrent"));
    e().scriptedInput().key(engine::Key::Escape);
    t.frames(1);
    EXPECT_TRUE(dialogShown()) << "Escape does not leave the first question";
    // An answer is the only way to close this first question, and it has to be closed before the
    // loop opens the dialog again.
    press("DeclineButton");

    struct Case {
        int stored;
        const char* says;
    };
    for (const Case& c : {Case{1, "Your choice now: relevant ads"}, Case{2, "Your choice now: less relevant ads"}}) {
        store().setInt("ConsentState", c.stored);
        commit();
        // The button and the Escape key must leave in the same way: no callback, no write, and the
        // stored choice as it was.
        for (bool byKey : {false, true}) {
            updates.clear();
            std::uint64_t writes = 0;
            // Installed after the commit above, so the write that sets up the case is not counted
            // and 0 really means that leaving the dialog wrote nothing.
            store().afterWrite = [&](std::uint64_t) { ++writes; };
            consent().UpdateGDPRConsentState([&](ConsentState s) { updates.push_back(s); });
            ASSERT_TRUE(dialogShown());
            EXPECT_TRUE(shown("ConsentCurrent"));
            EXPECT_EQ(text("ConsentCurrent"), c.says);
            ASSERT_TRUE(shown("CloseConsentButton"));
            if (byKey) {
                e().scriptedInput().key(engine::Key::Escape);
                t.frames(1);
            } else {
                press("CloseConsentButton");
            }
            // The hook refers to a counter that ends with this round of the loop, so it has to be
            // taken off before then.
            store().afterWrite = nullptr;
            EXPECT_FALSE(dialogShown());
            EXPECT_TRUE(updates.empty()) << "nobody is told of a change";
            EXPECT_EQ(writes, 0u);
            EXPECT_EQ(store().getInt("ConsentState", -1), c.stored);
        }
    }
}

TEST_F(ConsentTest, TheDialogShowsTheNameAndOnlyItsLatestCallerIsAnswered) {
    settings.appDisplayName = "Vantor Boxes";
    GDPRCanvas* d = GDPRCanvas::instance(e());
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(dialogShown()) << "made hidden";
    EXPECT_EQ(d->gameNameText->text, "Vantor Boxes");
    const std::string& text = d->privacyPolicyText->text;
    EXPECT_EQ(text.find("Game Name"), std::string::npos);
    // A search backwards from position 0 can match only at the very start, so this checks that the
    // text begins with the name. The next check finds the name again further in, so more than the
    // first placeholder must be replaced.
    EXPECT_EQ(text.rfind("Vantor Boxes is free", 0), 0u);
    EXPECT_NE(text.find("home screen of Vantor Boxes."), std::string::npos);

    std::vector<std::string> got;
    d->ShowDialog([&](ConsentState) { got.push_back("first"); });
    // A second call while the dialog is open replaces the waiting callback; the first one is
    // dropped without being told.
    d->ShowDialog([&](ConsentState) { got.push_back("second"); });
    press("AcceptButton");
    EXPECT_EQ(got, std::vector<std::string>{"second"});
    d->ShowDialog(nullptr);
    press("AcceptButton");  // nobody waiting: the dialog just closes
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(ConsentTest, ThePrivacyButtonOpensThePolicyAndLeavesTheDialogOpen) {
    GDPRCanvas* d = GDPRCanvas::instance(e());
    std::vector<ConsentState> got;
    d->ShowDialog([&](ConsentState s) { got.push_back(s); });
    press("PrivacyButton");
    EXPECT_TRUE(opener.opened.empty()) << "no address set";
    // Set while the dialog is already open, so the address has to be read at the press and not
    // when the dialog is shown.
    consent().privacyPolicyURL = "https://vantor.example/privacy";
    press("PrivacyButton");
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://vantor.example/privacy"});
    EXPECT_TRUE(dialogShown());
    EXPECT_TRUE(got.empty());
}

TEST_F(ConsentTest, TheDialogAndTheControllerAreOneEachAndOutliveScreens) {
    GDPRCanvas* d = GDPRCanvas::instance(e());
    // This adds a second copy beside the one that instance() made. The newcomer has to go and the
    // first has to stay, since other code may hold a pointer to it.
    e().addKeptRoot(e().instantiate("GDPR Canvas"));
    t.frames(1);
    EXPECT_EQ(e().findAll("GDPR Canvas").size(), 1u) << "a second copy removes itself";
    EXPECT_EQ(GDPRCanvas::instance(e()), d);

    GDPRController& c = consent();
    ASSERT_EQ(e().findAll("GDPRController").size(), 1u) << "made on demand, named after the type";
    e().loadScreen("Blank");
    t.frames(2);
    // The same address and a count of one show that the controller was carried over the screen
    // change, not made anew.
    EXPECT_EQ(&consent(), &c);
    EXPECT_EQ(e().findAll("GDPRController").size(), 1u);
    EXPECT_EQ(GDPRCanvas::instance(e()), d);
}

TEST(ConsentLifetimeTest, TwoEnginesInOneProcessEachHaveTheirOwn) {
    testing_support::TestEngine a;
    testing_support::TestEngine b;
    game::registerScreens(*a.engine);
    game::registerScreens(*b.engine);
    GDPRController& ca = GDPRController::instance(*a.engine);
    GDPRCanvas* da = GDPRCanvas::instance(*a.engine);
    ASSERT_NE(da, nullptr);
    // existing() only looks and never creates, so it can show that the slot is empty; instance()
    // here would fill it.
    EXPECT_EQ(GDPRController::existing(*b.engine), nullptr) << "the other engine has none yet";
    EXPECT_EQ(GDPRCanvas::existing(*b.engine), nullptr);

    GDPRController& cb = GDPRController::instance(*b.engine);
    GDPRCanvas* db = GDPRCanvas::instance(*b.engine);
    EXPECT_NE(&ca, &cb);
    EXPECT_NE(da, db);
    EXPECT_EQ(b.engine->findAll("GDPRController").size(), 1u) << "made in its own engine";
    EXPECT_EQ(b.engine->findAll("GDPR Canvas").size(), 1u);
    EXPECT_EQ(&cb.engine(), b.engine.get());
    EXPECT_EQ(&db->engine(), b.engine.get());

    // One engine going empties only its own slots.
    a.engine.reset();
    // The engine that went held objects of the same types, so a slot shared by the whole process
    // would now be empty or dangling.
    EXPECT_EQ(GDPRController::existing(*b.engine), &cb);
    EXPECT_EQ(GDPRCanvas::existing(*b.engine), db);
}

TEST(ConsentLifetimeTest, ASecondDialogCopyInAnotherEngineIsNotRemoved) {
    testing_support::TestEngine a;
    testing_support::TestEngine b;
    game::registerScreens(*a.engine);
    game::registerScreens(*b.engine);
    ASSERT_NE(GDPRCanvas::instance(*a.engine), nullptr);
    // A copy made from the template in the other engine claims that engine's slot.
    b.engine->addKeptRoot(b.engine->instantiate("GDPR Canvas"));
    // A copy that finds its slot taken removes itself. The other engine already has a dialog, so
    // with one slot for the process this copy would be gone after the frame.
    b.frames(1);
    EXPECT_EQ(b.engine->findAll("GDPR Canvas").size(), 1u);
    ASSERT_NE(GDPRCanvas::existing(*b.engine), nullptr);
    EXPECT_EQ(&GDPRCanvas::existing(*b.engine)->engine(), b.engine.get());
}

}  // namespace
