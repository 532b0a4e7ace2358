/*
 * Simulates an ad network inside the game's own scene. The network and its adverts share one Core,
 * which holds the settings, the random generator, the logs and plain pointers to the engine and a
 * hidden host object. A load is logged and its outcome drawn at once, then a routine on the host
 * waits out the latency; after that the advert places its strip or becomes ready to show, and the
 * result is posted to the engine's loop. Views report back to their adverts through Showing when
 * they earn, close or go away. An engine has to be attached before a load for that load to be
 * answered, since the wait needs the host.
 */
#include "engine/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "engine/scene/SceneTree.h"
#include "engine/ui/Builders.h"

namespace engine::ads {

namespace {
constexpr float kUnit = kCanvasWidth / 360.0f;  // canvas units per point
// Tolerance in seconds for the time comparisons, so that rounding in summed frame times does not
// delay a threshold or show one second too many.
constexpr double kEpsilon = 1e-9;
constexpr int kNoFill = 3;

// The answer to a load, raised on the loop; an advert destroyed meanwhile raises nothing.
template <class Advert>
void raiseLoadResult(const std::shared_ptr<Advert>& self, bool fills) {
    // The posted function holds self, so the advert lives until its event has run even if the game
    // lets go of its handle. destroyed_ is tested inside the function because destroy() may be
    // called between posting and running.
    self->core_->raise([self, fills] {
        if (self->destroyed_) return;
        if (fills)
            self->loaded.emit();
        else
            self->failedToLoad.emit(AdError{kNoFill, "No fill"});
    });
}

// What an advert on screen tells its owner.
struct Showing {
    virtual ~Showing() = default;
    virtual void earn() {}
    virtual void close() = 0;
    // Called from the view's onDestroy, whoever began the removal. The advert compares the pointer
    // with its own before clearing it, so a late call for an old view cannot clear a newer one.
    virtual void viewGone(Object* view) = 0;
};

class NetworkHost;
}  // namespace

// Adverts hold this by shared_ptr, so they can outlive the network object and still log or be
// destroyed. engine and host are not owned: NetworkHost clears both when the host goes, and the
// code here tests them before use.
struct SimulatedAdNetwork::Core {
    Settings settings;
    std::mt19937_64 rng;
    SceneTree* engine = nullptr;
    Object* host = nullptr;
    std::vector<RecordedRequest> requests;
    std::vector<std::string> inits;
    std::vector<std::string> history;

    double now() const { return engine ? engine->time().time() : 0.0; }

    // The two early returns leave rng untouched, so the seed's sequence advances only for loads
    // made at a rate strictly between 0 and 1. They also cover rates outside 0 to 1, which the
    // constructor accepts unclamped.
    bool drawFill() {
        double rate = settings.fillRate;
        if (rate >= 1.0) return true;
        if (rate <= 0.0) return false;
        return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < rate;
    }

    void record(AdKind kind, std::string_view unit, const AdRequest& r, AdSize size = {},
                AdPosition position = AdPosition::Bottom) {
        requests.push_back(RecordedRequest{kind, std::string(unit), r, now(), size, position});
    }

    // fn runs on the loop once the latency has passed in game time; never without an engine.
    void afterLatency(std::function<void()> fn);

    // Events go out in step 5, as a real client's would from its own thread.
    void raise(std::function<void()> fn) {
        // Without an engine the event is dropped, not kept for a later attach.
        if (engine) engine->post(std::move(fn));
    }

    // The tree owns the view and the caller gets a plain pointer, which it must clear in viewGone.
    // Without an engine the view is discarded and the result is null.
    Object* addView(std::unique_ptr<Object> view) {
        return engine ? &engine->addKeptRoot(std::move(view)) : nullptr;
    }
};

using Core = SimulatedAdNetwork::Core;

namespace {

// Both parameters are taken by value because they are kept in the coroutine across the wait; a
// reference to the caller's function could dangle by the time it is called.
Routine waitThen(double seconds, std::function<void()> fn) {
    co_await WaitSeconds{seconds};
    fn();
}

// The hidden object the network's waits run on. When it goes (with its engine), the network
// lets go of the engine.
class NetworkHost : public Component {
public:
    std::weak_ptr<Core> core;
    void onDestroy() override {
        // The pointer test matters when attach replaces a host: if the old one is torn down after
        // the new one is stored, it must not clear the new engine. The lock fails once the network
        // and its adverts are all gone, and then there is nothing to clear.
        if (auto c = core.lock(); c && c->host == &object()) {
            c->host = nullptr;
            c->engine = nullptr;
        }
    }
};

// Tells the banner when its strip goes.
class BannerStrip : public Component {
public:
    // Weak, so a strip on screen does not keep its banner alive. When the banner's destructor
    // removes the strip, the lock fails and no call reaches the half-destroyed banner.
    std::weak_ptr<Showing> owner;
    void onDestroy() override {
        if (auto o = owner.lock()) o->viewGone(&object());
    }
};

// A full-screen advert: the close button appears after closeAfter seconds; with a reward, the
// countdown earns it after rewardAfter seconds.
class FullScreenAd : public PerFrameComponent {
public:
    std::shared_ptr<Showing> owner;  // the advert lives while it is on screen
    double shownAt = 0.0;
    double closeAfter = 0.0;
    // Negative means there is no reward, and refresh then counts down to the close button instead.
    // Zero is a reward earned on the first refresh.
    double rewardAfter = -1.0;
    bool earned = false;
    // This and the pointers below refer to parts of the same view, so they last as long as it
    // does. Those that a kind of advert does not have stay null.
    Object* closeButton = nullptr;
    Text* countdown = nullptr;
    Slider* progress = nullptr;
    Button* closeControl = nullptr;

    void onStart() override { refresh(); }
    void onUpdate() override { refresh(); }
    void onDestroy() override {
        if (owner) owner->viewGone(&object());
    }

    // Works everything out from the time since shownAt, not by adding up frames, so skipped or
    // long frames do not make it drift. It also runs from onStart, so the texts are filled in
    // before the first update.
    void refresh() {
        double t = tree().time().time() - shownAt;
        if (rewardAfter >= 0.0) {
            double left = rewardAfter - t;
            if (!earned && left <= kEpsilon) {
                // Set before the call, so the reward is asked for once however many frames follow.
                earned = true;
                owner->earn();
            }
            // The max avoids dividing by zero when the reward time is 0, and the clamp holds the
            // bar full after the end. With a reward time of 10, t = 2.5 gives 0.25.
            if (progress) progress->value = static_cast<float>(std::clamp(t / std::max(rewardAfter, kEpsilon), 0.0, 1.0));
            // Seconds are rounded up, so 0.8 left reads "1 s" and the text does not reach 0 before
            // the reward. Taking off kEpsilon first keeps 3.0000000001 left at 3 instead of 4.
            if (countdown)
                countdown->setText(earned ? "Reward earned!"
                                          : "Reward in " + std::to_string(static_cast<int>(std::ceil(left - kEpsilon))) + " s");
            if (closeControl) closeControl->label = earned ? "Close" : "Skip";
        } else if (countdown) {
            double left = closeAfter - t;
            countdown->setText(left > kEpsilon
                                   ? "You can close this in " + std::to_string(static_cast<int>(std::ceil(left - kEpsilon)))
                                   : "");
        }
        // The button is switched on once and not touched again. With a delay of 3, it appears on
        // the first frame where t is 3 or within kEpsilon of it.
        if (closeButton && !closeButton->activeSelf() && t + kEpsilon >= closeAfter) closeButton->setActive(true);
    }
};

// The adverts' texts wrap inside their boxes.
TextStyle wrapped(float size, Color c, bool bold = false) {
    TextStyle style;
    style.size = size;
    style.color = c;
    style.bold = bold;
    style.wrap = true;
    return style;
}

std::string sizeName(AdSize s) {
    if (s.smart) return "smart banner";
    return std::to_string(s.width) + " x " + std::to_string(s.height);
}

// Builds the strip detached from any tree; the caller adds it. Inner sizes follow the strip's
// height: a 50 point banner is 150 units high, so the edge is 6, the face 138, the badge about 47
// and the headline text about 41.
std::unique_ptr<Object> makeBannerView(const std::weak_ptr<Showing>& owner, std::string_view unit, AdSize size,
                                       AdPosition position) {
    Rect r = SimulatedAdNetwork::bannerRect(size, position);
    auto root = std::make_unique<Object>("AdBanner");
    root->rect = r;
    root->blocksPointer = true;
    root->add<BannerStrip>().owner = owner;
    root->add<Image>().color = Color::rgb(0x2B2F3A);
    float edge = std::min(6.0f, r.h / 10);
    Rect inner{edge, edge, r.w - 2 * edge, r.h - 2 * edge};
    addPanel(*root, "Face", inner, Color::rgb(0xF4F1E8));
    // The badge at the top left, then the two lines in the room it leaves.
    float badge = std::min(inner.h * 0.34f, 48.0f);
    auto& row = addStack(*root, {inner.x + 12, inner.y, inner.w - 24, inner.h}, StackLayout::Direction::Horizontal, 24);
    row.align = StackAlign::Fill;
    auto& ad = addPanel(row.object(), "Badge", {0, 0, badge * 1.7f, badge}, Color::rgb(0xF2B233), 8);
    ad.object().layout.y = Place::Start;
    ad.object().rect.y = 10;
    addLabel(ad.object(), "BadgeText", {0, 0, badge * 1.7f, badge}, "Ad",
             wrapped(badge * 0.62f, Color::rgb(0x1B1B1B), true));
    float big = std::clamp(inner.h * 0.30f, 20.0f, 64.0f);
    auto& lines = addStack(row.object(), {0, 0, 0, inner.h}, StackLayout::Direction::Vertical, 0);
    lines.align = StackAlign::Fill;
    // The lines start with zero width and take the room the badge leaves in the row.
    lines.object().layout.expand = 1;
    auto& headline = addLabel(lines.object(), "Headline", {0, 0, 0, inner.h * 0.58f}, "Simulated advert",
                              wrapped(big, Color::rgb(0x1B1B2A), true));
    // Undoes the wrapping set by wrapped(): each line of the strip has a fixed height, so a long
    // text is shrunk and then cut with an ellipsis instead of running onto a second line.
    headline.style.wrap = false;
    headline.style.fit = TextFit::ShrinkThenEllipsis;
    auto& detail = addLabel(lines.object(), "Detail", {0, 0, 0, inner.h * 0.40f},
                            sizeName(size) + "  \xC2\xB7  " + std::string(unit), wrapped(big * 0.55f, Color::rgb(0x5A5A6E)));
    detail.style.wrap = false;
    detail.style.fit = TextFit::ShrinkThenEllipsis;
    return root;
}

// Builds both full-screen kinds; a rewardAfter of zero or more chooses the rewarded colours, texts
// and progress bar. The view takes a strong reference to its owner, so an advert stays alive on
// screen even when the game has dropped its handle.
std::unique_ptr<Object> makeFullScreenView(const char* name, std::shared_ptr<Showing> owner, double shownAt,
                                           double closeAfter, double rewardAfter, std::string_view unit) {
    const bool rewarded = rewardAfter >= 0.0;
    auto root = std::make_unique<Object>(name);
    root->rect = {0, 0, kCanvasWidth, kCanvasHeight};
    root->blocksPointer = true;
    root->add<Image>().color = Color::rgb(0x07080C);
    auto& view = root->add<FullScreenAd>();
    view.owner = std::move(owner);
    view.shownAt = shownAt;
    view.closeAfter = closeAfter;
    view.rewardAfter = rewardAfter;

    const Color accent = rewarded ? Color::rgb(0x39C07A) : Color::rgb(0x4F7BFF);
    addPanel(*root, "Card", {80, 420, 920, 1080}, Color::rgb(0x1A1D29), 44);
    addPanel(*root, "Art", {80, 420, 920, 560}, accent, 44);
    // Lies over the lowest 80 units of Art, 900 to 980, in the same colour, so the rounded lower
    // corners do not show in the middle of the card.
    addPanel(*root, "ArtBase", {80, 900, 920, 80}, accent);
    addPanel(*root, "Sun", {420, 520, 240, 240}, Color::rgb(0xFFFFFF, 70), 120);
    auto& badge = addPanel(*root, "Badge", {120, 460, 110, 64}, Color::rgb(0xF2B233), 12);
    addLabel(badge.object(), "BadgeText", {0, 0, 110, 64}, "Ad", wrapped(40, Color::rgb(0x1B1B1B), true));
    // Under the art, the card's lines one under another.
    Object& lines = addStack(*root, {130, 1010, 820, 470}, StackLayout::Direction::Vertical, 0).object();
    // The lines have zero width of their own and are stretched to the stack's 820. Their heights
    // add up to 424 with the progress bar, within the stack's 470, so a new line has 46 units to
    // spare.
    lines.get<StackLayout>()->align = StackAlign::Fill;
    addLabel(lines, "Headline", {0, 0, 0, 110}, rewarded ? "Rewarded video" : "Simulated advert",
             wrapped(66, Color::rgb(0xFFFFFF), true));
    addLabel(lines, "Detail", {0, 0, 0, 70}, std::string(unit), wrapped(34, Color::rgb(0x9A9CB0)));
    addLabel(lines, "Note", {0, 0, 0, 140},
             rewarded ? "Watch to the end to earn your reward." : "A test advert from the simulated ad network.",
             wrapped(42, Color::rgb(0xC9CAD8)));
    view.countdown = &addLabel(lines, "Countdown", {0, 0, 0, 80}, "", wrapped(46, Color::rgb(0xFFFFFF)));
    if (rewarded) {
        auto& bar = addNode(lines, "Progress", {0, 0, 0, 24}).add<Slider>();
        bar.fill = accent;
        bar.track = Color::rgb(0x2E3244);
        bar.cornerRadius = 12;
        view.progress = &bar;
    }

    auto& b = addButton(*root, "CloseAdButton", {800, 90, 220, 110}, rewarded ? "Skip" : "Close",
                        Color::rgb(0x3A3D4E));
    Object& close = b.object();
    b.labelSize = 44;
    b.cornerRadius = 55;
    b.backControl = true;
    // A plain pointer is enough for the handler: the button and this component belong to the same
    // root and go together.
    FullScreenAd* v = &view;
    b.addPressHandler([v] {
        if (v->owner) v->owner->close();
    });
    view.closeControl = &b;
    view.closeButton = &close;
    // A rewarded video passes 0, so its button is there from the start as "Skip"; an interstitial
    // with a delay starts without it and refresh brings it in.
    close.setActive(closeAfter <= 0.0);
    return root;
}

// ---- the advert kinds ----------------------------------------------------------------------

class SimBanner final : public BannerView, public Showing, public std::enable_shared_from_this<SimBanner> {
public:
    SimBanner(std::shared_ptr<Core> core, std::string unit, AdSize size, AdPosition position)
        : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position) {}
    ~SimBanner() override {
        if (view_) view_->destroy();
    }

    // The request is logged even on a destroyed banner, but such a load draws no fill and gets no
    // answer. The outcome is drawn here and not after the wait, so a later change of fill rate
    // does not affect a load under way.
    void load(const AdRequest& request) override {
        core_->record(AdKind::Banner, unit_, request, size_, position_);
        core_->history.push_back("load banner " + unit_);
        if (destroyed_) return;
        // A newer load replaces one still waiting. If load 2 starts before load 1 is due, load 1
        // wakes to find serial_ at 2 and returns, so one result is raised, for load 2.
        unsigned serial = ++serial_;
        bool fills = core_->drawFill();
        // Weak, so a pending load does not keep the banner alive; dropping the last handle cancels
        // its answer.
        std::weak_ptr<SimBanner> weak = shared_from_this();
        core_->afterLatency([weak, serial, fills] {
            auto self = weak.lock();
            if (!self || self->destroyed_ || self->serial_ != serial) return;
            // Done before the result is posted, so the strip is already in the scene when loaded
            // is raised. A load that does not fill leaves an earlier strip as it was.
            if (fills) self->place();
            raiseLoadResult(self, fills);
        });
    }
    void show() override {
        visible_ = true;
        if (view_) view_->setActive(true);
    }
    void hide() override {
        visible_ = false;
        if (view_) view_->setActive(false);
    }
    void destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        core_->history.push_back("destroy banner " + unit_);
        if (view_) view_->destroy();
        view_ = nullptr;
    }
    // The strip has no close button, so there is nothing to do here.
    void close() override {}
    void viewGone(Object* view) override {
        if (view_ == view) view_ = nullptr;
    }

private:
    template <class Advert>
    friend void raiseLoadResult(const std::shared_ptr<Advert>& self, bool fills);
    // A reload keeps the strip already there, as the unit, size and position are fixed at
    // construction. Applying visible_ afterwards makes a hide() called before the load was
    // answered take effect.
    void place() {
        if (!view_) view_ = core_->addView(makeBannerView(weak_from_this(), unit_, size_, position_));
        if (view_) view_->setActive(visible_);
    }

    std::shared_ptr<Core> core_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    bool destroyed_ = false;
    bool visible_ = true;
    unsigned serial_ = 0;
    Object* view_ = nullptr;
};

// What interstitials and rewarded videos share: one load, one show, one close.
template <class Base>
class FullScreen : public Base, public Showing, public std::enable_shared_from_this<FullScreen<Base>> {
public:
    FullScreen(std::shared_ptr<Core> core, AdKind kind) : core_(std::move(core)), kind_(kind) {}
    ~FullScreen() override {
        if (view_) view_->destroy();
    }

    bool isLoaded() const override { return ready_ && !destroyed_; }

    // Does nothing, and logs nothing, when no load has filled, when a view is still up or when
    // there is no engine. Clearing ready_ spends the load, so the next show needs another one. A
    // load may fill while the advert is on screen; it then waits until that view is gone.
    void show() override {
        if (!isLoaded() || view_ || !core_->engine) return;
        ready_ = false;
        core_->history.push_back("show " + kindName() + " " + shownUnit_);
        const Settings& s = core_->settings;
        bool rewarded = kind_ == AdKind::Rewarded || kind_ == AdKind::RewardedVideo;
        // The kind decides the two times: a rewarded video gets 0 and rewardedSeconds, closable at
        // once with a reward to earn; an interstitial gets interstitialCloseDelay and -1, closable
        // later with none.
        view_ = core_->addView(makeFullScreenView(rewarded ? "AdRewarded" : "AdInterstitial", this->shared_from_this(),
                                                  core_->now(), rewarded ? 0.0 : s.interstitialCloseDelay,
                                                  rewarded ? s.rewardedSeconds : -1.0, shownUnit_));
    }

    void earn() override {
        auto self = this->shared_from_this();
        // Copied when earned, so the event carries the reward as it was set at that moment.
        Reward reward = core_->settings.reward;
        core_->raise([self, reward] {
            if (!self->destroyed_) self->raiseReward(reward);
        });
    }

    // view_ is cleared at once, so a second press returns early and closed is raised once per
    // showing. destroyAdvert and the loss of the view by other means do not come through here and
    // raise no closed event.
    void close() override {
        if (!view_) return;
        view_->destroy();
        view_ = nullptr;
        // The view held the advert through its owner pointer and is now going, so this reference
        // may be what keeps the advert alive until closed is raised.
        auto self = this->shared_from_this();
        core_->raise([self] {
            if (!self->destroyed_) self->raiseClosed();
        });
    }

    void viewGone(Object* view) override {
        if (view_ == view) view_ = nullptr;
    }

protected:
    template <class Advert>
    friend void raiseLoadResult(const std::shared_ptr<Advert>& self, bool fills);
    using Settings = SimulatedAdNetwork::Settings;

    // Follows the same steps as a banner's load, with its serial and weak reference, but a fill
    // only marks the advert ready. The unit is passed in because the rewarded video service is
    // given one with each load.
    void loadUnit(const AdRequest& request, const std::string& unit) {
        core_->record(kind_, unit, request);
        core_->history.push_back("load " + kindName() + " " + unit);
        if (destroyed_) return;
        unsigned serial = ++serial_;
        bool fills = core_->drawFill();
        std::weak_ptr<FullScreen> weak = this->shared_from_this();
        core_->afterLatency([weak, serial, fills, unit] {
            auto self = weak.lock();
            if (!self || self->destroyed_ || self->serial_ != serial) return;
            // A load that does not fill changes neither field, so an earlier fill that has not
            // been shown can still be shown.
            if (fills) {
                self->ready_ = true;
                self->shownUnit_ = unit;
            }
            raiseLoadResult(self, fills);
        });
    }

    // Calls after the first return early, so the history has one entry per advert. Setting
    // destroyed_ also silences events already posted, including a reward earned but not yet
    // raised.
    void destroyAdvert() {
        if (destroyed_) return;
        destroyed_ = true;
        ready_ = false;
        core_->history.push_back("destroy " + kindName() + " " + shownUnit_);
        if (view_) view_->destroy();
        view_ = nullptr;
    }

    std::string kindName() const {
        switch (kind_) {
            case AdKind::Interstitial: return "interstitial";
            case AdKind::Rewarded: return "rewarded";
            case AdKind::RewardedVideo: return "rewarded video";
            case AdKind::Banner: break;
        }
        return "banner";
    }

    virtual void raiseReward(const Reward& r) = 0;
    virtual void raiseClosed() = 0;

    std::shared_ptr<Core> core_;
    AdKind kind_;
    std::string shownUnit_;
    bool destroyed_ = false;
    bool ready_ = false;
    unsigned serial_ = 0;
    Object* view_ = nullptr;
};

// A full-screen advert of one ad unit: an interstitial, or a rewarded video that also raises
// its reward.
template <class Advert, AdKind kKind>
class SimUnitAd final : public FullScreen<Advert> {
public:
    SimUnitAd(std::shared_ptr<Core> core, std::string unit)
        : FullScreen<Advert>(std::move(core), kKind), unit_(std::move(unit)) {
        // Set up front so that a destroy before any load has filled still logs the unit's name.
        this->shownUnit_ = unit_;
    }
    void load(const AdRequest& request) override { this->loadUnit(request, unit_); }
    void destroy() override { this->destroyAdvert(); }

private:
    void raiseReward(const Reward& r) override {
        // Decided at compile time: for an interstitial the statement is not instantiated, so
        // InterstitialAd does not need an earnedReward event.
        if constexpr (kKind == AdKind::Rewarded) this->earnedReward.emit(r);
    }
    void raiseClosed() override { this->closed.emit(); }
    std::string unit_;
};
using SimInterstitial = SimUnitAd<InterstitialAd, AdKind::Interstitial>;
using SimRewardedAd = SimUnitAd<RewardedAd, AdKind::Rewarded>;

class SimRewardedService final : public FullScreen<RewardedVideoService> {
public:
    explicit SimRewardedService(std::shared_ptr<Core> core) : FullScreen(std::move(core), AdKind::RewardedVideo) {}
    void load(const AdRequest& request, std::string_view adUnitId) override {
        loadUnit(request, std::string(adUnitId));
    }

private:
    void raiseReward(const Reward& r) override { earnedReward.emit(r); }
    void raiseClosed() override { closed.emit(); }
};

}  // namespace

// Defined down here because it needs the complete NetworkHost. The latency is read when the wait
// starts, so a later setLatency leaves waits under way unchanged. Without a host fn is dropped and
// the load stays unanswered.
void Core::afterLatency(std::function<void()> fn) {
    if (!host) return;
    if (auto* h = host->get<NetworkHost>()) h->startRoutine(waitThen(std::max(0.0, settings.latencySeconds), std::move(fn)));
}

// ---- the network ---------------------------------------------------------------------------

SimulatedAdNetwork::SimulatedAdNetwork() : SimulatedAdNetwork(Settings{}) {}

SimulatedAdNetwork::SimulatedAdNetwork(Settings settings) : core_(std::make_shared<Core>()) {
    core_->settings = settings;
    core_->rng.seed(settings.seed);
    // Made after core_ is filled in, since it keeps its own reference to it. This one object
    // serves every rewardedVideo() call, so its load and view state is shared by all callers.
    service_ = std::make_shared<SimRewardedService>(core_);
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // Pending loads end with the host; adverts on screen go when their handles do.
    if (core_->host) core_->host->destroy();
}

// May be called again to move to another engine: the old host is removed first, which ends the
// waits running on it. The new engine and host are stored after that, so a removal that takes
// effect at once cannot clear them.
void SimulatedAdNetwork::attach(SceneTree& engine) {
    if (core_->host) core_->host->destroy();
    auto host = std::make_unique<Object>("AdNetwork");
    host->setActive(false);
    host->add<NetworkHost>().core = core_;
    core_->engine = &engine;
    core_->host = &engine.addKeptRoot(std::move(host));
}

bool SimulatedAdNetwork::attached() const { return core_->engine != nullptr; }

void SimulatedAdNetwork::initialize(std::string_view appId) {
    core_->inits.emplace_back(appId);
    core_->history.push_back("initialize " + std::string(appId));
}

std::shared_ptr<BannerView> SimulatedAdNetwork::createBanner(std::string_view adUnitId, AdSize size,
                                                             AdPosition position) {
    return std::make_shared<SimBanner>(core_, std::string(adUnitId), size, position);
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::createInterstitial(std::string_view adUnitId) {
    return std::make_shared<SimInterstitial>(core_, std::string(adUnitId));
}

std::shared_ptr<RewardedAd> SimulatedAdNetwork::createRewardedAd(std::string_view adUnitId) {
    return std::make_shared<SimRewardedAd>(core_, std::string(adUnitId));
}

RewardedVideoService& SimulatedAdNetwork::rewardedVideo() { return *service_; }

PixelSize SimulatedAdNetwork::screenPixels() const { return core_->settings.screen; }

void SimulatedAdNetwork::setFillRate(double rate) { core_->settings.fillRate = std::clamp(rate, 0.0, 1.0); }

void SimulatedAdNetwork::setLatency(double seconds) { core_->settings.latencySeconds = std::max(0.0, seconds); }

void SimulatedAdNetwork::setScreenPixels(PixelSize size) { core_->settings.screen = size; }

const SimulatedAdNetwork::Settings& SimulatedAdNetwork::settings() const { return core_->settings; }

const std::vector<RecordedRequest>& SimulatedAdNetwork::requests() const { return core_->requests; }

const std::vector<std::string>& SimulatedAdNetwork::initializations() const { return core_->inits; }

const std::vector<std::string>& SimulatedAdNetwork::history() const { return core_->history; }

// The limits belong to the lower step: 400 gives 32, 401 and 720 give 50, and 721 gives 90.
int SimulatedAdNetwork::smartBannerHeight(int screenHeightPoints) {
    if (screenHeightPoints <= 400) return 32;
    if (screenHeightPoints <= 720) return 50;
    return 90;
}

// Works on the canvas alone, so the screen size in the settings has no effect. A 320 x 50 banner
// becomes 960 x 150, and at Bottom it sits at x 60, y 1770.
Rect SimulatedAdNetwork::bannerRect(AdSize size, AdPosition position) {
    float w = 0, h = 0;
    if (size.smart) {
        w = kCanvasWidth;
        // The canvas is 1920 / 3 = 640 points high, which gives 50 points, or 150 units.
        h = static_cast<float>(smartBannerHeight(static_cast<int>(kCanvasHeight / kUnit))) * kUnit;
    } else {
        w = static_cast<float>(size.width) * kUnit;
        h = static_cast<float>(size.height) * kUnit;
        if (w > kCanvasWidth) {
            // The height must be scaled while w still holds the full width. A 728 x 90 banner is
            // 2184 x 270 units and becomes 1080 wide and about 133.5 high, keeping its shape.
            h *= kCanvasWidth / w;
            w = kCanvasWidth;
        }
    }
    const float left = 0, centreX = (kCanvasWidth - w) / 2, right = kCanvasWidth - w;
    const float top = 0, centreY = (kCanvasHeight - h) / 2, bottom = kCanvasHeight - h;
    switch (position) {
        case AdPosition::Top: return {centreX, top, w, h};
        case AdPosition::Bottom: return {centreX, bottom, w, h};
        case AdPosition::TopLeft: return {left, top, w, h};
        case AdPosition::TopRight: return {right, top, w, h};
        case AdPosition::BottomLeft: return {left, bottom, w, h};
        case AdPosition::BottomRight: return {right, bottom, w, h};
        case AdPosition::Center: return {centreX, centreY, w, h};
    }
    // Reached only for a value outside the listed positions, which is placed like Bottom.
    return {centreX, bottom, w, h};
}

}  // namespace engine::ads
