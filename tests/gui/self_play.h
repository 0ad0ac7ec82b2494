// Self-play on the real window and timers, for the window tests that watch whole games
// (animation_test, whole_game_test).
#pragma once
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gui_fixture.h"

// Self-play on the real window and timers, watched after every turn of the event loop, in
// every tick's draw and at every start of an animation. An animation runs from a start while
// none runs to the hand-over that ends it.
class SelfPlay : public GuiTest {
protected:
    struct animation {
        int32_t start = 0;  // the start value that stands
        int calls = 0;      // start_animation calls made for it
        int most_pending = 0;
        bool final_display = false;
        bool irregular = false;  // Game/New or a press came while it ran
    };
    inline static SelfPlay* watching = nullptr;
    animation now;
    std::vector<animation> done;
    long animations = 0, hand_overs_before = 0, observations = 0;
    std::string broken;
    const Fl_Menu_Item* new_item = nullptr;
    bool joining = false;  // a start that joins the running animation, as a press in a check

    // An action for the check of the next tick that steps the animation (and, with
    // only_last, takes it to 0), while that tick is on the call stack: FLTK runs its check
    // callbacks there before it returns to the loop.
    std::function<void()> in_tick;
    bool only_last = false;
    int32_t step_before_turn = 0;
    int in_tick_runs = 0;
    static void check_for_tick(void*) {
        SelfPlay& t = *watching;
        int32_t step = t.game().anim_step;
        if (!t.in_tick || step == t.step_before_turn || (t.only_last && step != 0)) return;
        Fl::remove_check(check_for_tick);
        std::function<void()> act = std::move(t.in_tick);
        t.in_tick = nullptr;
        t.in_tick_runs++;
        act();
    }
    bool run_in_tick(std::function<void()> act, bool last = false) {
        int before = in_tick_runs;
        in_tick = std::move(act);
        only_last = last;
        Fl::add_check(check_for_tick);
        return run_watched([&] { return in_tick_runs > before; }, 60);
    }

    void TearDown() override {
        Fl::remove_check(check_for_tick);
        watching = nullptr;
        GuiTest::TearDown();
    }

    void begin(int32_t dark, int32_t light) {
        open(dark, light);
        watching = this;
        game().on_animate = [] { watching->starting(); };
        main.window->after_draw = [this] { observe("a tick's draw", false); };
        new_item = main.menu_bar->find_item("Game/New");
        ASSERT_NE(new_item, nullptr);
        hand_overs_before = animation_hand_overs();
    }
    long ended() { return animation_hand_overs() - hand_overs_before; }

    void fail(const std::string& what) {
        if (!broken.empty()) return;
        std::ostringstream s;
        s << what << " (animation " << animations << ", observation " << observations << ", discs "
          << game().discs << ", anim_step " << game().anim_step << ", pending "
          << animation_ticks_pending() << ", hand-overs " << ended() << ")";
        broken = s.str();
    }

    void starting() {
        if (game().anim_step == 0 && !joining) {
            if (animations > 0) done.push_back(now);
            if (ended() != animations) fail("an animation began before the last one was handed on");
            now = animation{};
            now.final_display = game().running == 0;
            animations++;
        }
        now.calls++;
        start_animation();
        now.start = game().anim_step;
        observe("start_animation", false);
    }

    // top: between turns of the loop, where no tick is on the call stack.
    void observe(const char* where, bool top) {
        observations++;
        std::string at = std::string(" after ") + where;
        std::string rule = tick_rule_broken(top, !now.irregular && now.final_display);
        if (!rule.empty()) fail(rule + at);
        if (animations > 0)
            now.most_pending = std::max(now.most_pending, animation_ticks_pending());
        if (!top) return;
        long open_animations = animations - ended();
        bool animating = game().anim_step != 0 || Fl::has_timeout(animation_tick, the_board);
        if (open_animations != (animating ? 1 : 0))
            fail("hand-overs " + std::to_string(ended()) + " for " + std::to_string(animations) +
                 " animations" + at);
    }

    bool run_watched(const std::function<bool()>& until, double guard_seconds) {
        for (int i = 0; i < guard_seconds * 200 && broken.empty() && !until(); i++) {
            step_before_turn = game().anim_step;
            Fl::wait(0.005);
            observe("a turn of the event loop", true);
        }
        return until();
    }

    void choose_new(bool top = true) {
        now.irregular = true;
        main.menu_bar->picked(new_item);
        observe("Game/New", top);
    }

    bool finished() { return game().running == 0 && board_idle(); }

    // Every animation that ran undisturbed to its end: the pair on at most its two calls'
    // ticks, a single move and the final display on one.
    void check_animations() {
        done.push_back(now);
        now = animation{};
        int pairs = 0, finals = 0;
        for (size_t i = 0; i < done.size(); i++) {
            const animation& a = done[i];
            if (a.irregular) continue;
            SCOPED_TRACE("animation " + std::to_string(i + 1));
            if (a.final_display) {
                finals++;
                EXPECT_EQ(a.start, 29);
                EXPECT_EQ(a.calls, 1);
            } else {
                pairs += a.calls == 2;
                EXPECT_LE(a.calls, 2);
                if (a.calls == 2) {
                    EXPECT_EQ(a.start, -30) << "Light's start value stands";
                }
            }
            EXPECT_LE(a.most_pending, a.calls);
        }
        EXPECT_EQ(finals, 1);
        EXPECT_GT(pairs, 10);
    }

    void play_to_the_end() {
        ASSERT_TRUE(run_watched([this] { return finished(); }, 280)) << broken;
        EXPECT_EQ(broken, "");
        EXPECT_EQ(ended(), animations) << "one hand-over per animation";
        EXPECT_EQ(shown_now(), cells_now());
        check_animations();
    }
};
