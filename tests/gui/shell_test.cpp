// The shell: score and message lines, the menu, the Options window and the About box.
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>

#include <cstring>

#include "gui_fixture.h"

namespace {

using Shell = GuiTest;

// One row of the table: the counts and side are put straight into the game, and the two texts are
// what the score and message lines must then show.
struct score_case {
    int32_t dark, light, side;
    const char* text;
    const char* message;  // expected message line; the previous text stays for side 0
};

// Named rather than dumped byte by byte: the padding bytes would read as uninitialised
// under valgrind.
void PrintTo(const score_case& c, std::ostream* os) { *os << c.text; }

class ScoreLine : public GuiTest, public ::testing::WithParamInterface<score_case> {};

TEST_P(ScoreLine, ShowsTwoDigitCountsAndWhoseMoveItIs) {
    const score_case& c = GetParam();
    open(0, 0);
    // Seeds the message line so that the rows with side 0 can tell a line left alone from one that
    // was rewritten. That is why 0 to 64 still expects "Dark player wins!".
    show_message("Dark player wins!");
    // The counts are set without playing moves, so a row can hold totals such as 64 to 0 that the
    // cells on the board do not match.
    game().dark_count = c.dark;
    game().light_count = c.light;
    game().side = c.side;
    show_status();
    EXPECT_EQ(score(), c.text);
    // Two digits for each count keep the length fixed: "black:02" is 8 characters, the space 1 and
    // "white:02" 8, which makes 17.
    EXPECT_EQ(std::strlen(score_text), 17u);
    // On two C strings EXPECT_EQ compares addresses, not characters, so a label holding a copy of
    // the same text would fail.
    EXPECT_EQ(score_box->label(), score_text) << "the box shows the shared buffer";
    EXPECT_EQ(message(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ScoreLine,
    ::testing::Values(score_case{2, 2, DARK, "black:02 white:02", "Dark's move"},
                      score_case{4, 1, LIGHT, "black:04 white:01", "Light's move"},
                      score_case{0, 64, 0, "black:00 white:64", "Dark player wins!"},
                      score_case{64, 0, 0, "black:64 white:00", "Dark player wins!"},
                      score_case{33, 31, DARK, "black:33 white:31", "Dark's move"}));

// main() and these tests build the window through main_window, so its layout is checked here.
TEST_F(Shell, MainWindowHasItsFourChildrenInOrder) {
    open();
    Fl_Window* w = main.window;
    EXPECT_EQ(w->w(), 404);
    EXPECT_EQ(w->h(), 479);
    EXPECT_STREQ(w->label(), "Kaltora");
    EXPECT_EQ(w->type(), FL_DOUBLE_WINDOW);
    EXPECT_EQ(w->resizable(), nullptr);
    struct Child {
        Fl_Widget* widget;
        int x, y, w, h;
    } children[] = {{main.menu_bar, 2, 0, 400, 25},
                    {the_board, 2, 25, 400, 400},
                    {message_line, 2, 427, 400, 25},
                    {score_box, 2, 452, 400, 25}};
    // ASSERT, because the loop below asks for children 0 to 3 and must not run with fewer.
    ASSERT_EQ(w->children(), 4);
    for (int k = 0; k < 4; k++) {
        const Child& c = children[k];
        EXPECT_EQ(w->child(k), c.widget) << "child " << k;
        EXPECT_EQ(c.widget->x(), c.x) << "child " << k;
        EXPECT_EQ(c.widget->y(), c.y) << "child " << k;
        EXPECT_EQ(c.widget->w(), c.w) << "child " << k;
        EXPECT_EQ(c.widget->h(), c.h) << "child " << k;
        EXPECT_EQ(c.widget->label(), nullptr) << "child " << k;
    }
    // Also an address comparison: the bar uses the main_menu array itself, which lets another test
    // walk that array for what the bar shows.
    EXPECT_EQ(main.menu_bar->menu(), main_menu);
}

// The lines are read before Light's reply. Dark places one disc and turns one, so 2 and 2 become 4
// and 1.
TEST_F(Shell, FirstMoveFillsTheTextLines) {
    open(0, 1);
    EXPECT_EQ(score(), "");
    press_square(3, 2);
    EXPECT_EQ(score(), "black:04 white:01");
    EXPECT_EQ(message(), "Light's move");
}

// Looks up a menu entry by its path. ASSERT cannot be used in a function that returns a value, so
// a missing path is reported as a failure and nullptr still goes back to the caller.
const Fl_Menu_Item* item(Fl_Menu_Bar& bar, const char* path) {
    const Fl_Menu_Item* found = bar.find_item(path);
    EXPECT_NE(found, nullptr) << path;
    return found;
}

TEST_F(Shell, GameNewFromTheMenuRestarts) {
    open(0, 0);
    press_square(3, 2);
    // Dark's move has to finish before Light's press. Light then places one disc and turns one,
    // taking 4 to 1 to 3 to 3, a position that New visibly has to undo.
    ASSERT_TRUE(run_until_idle());
    press_square(2, 2);
    ASSERT_EQ(score(), "black:03 white:03");
    // picked() runs the entry's callback as if the user had chosen it, so no popup has to be
    // opened.
    main.menu_bar->picked(item(*main.menu_bar, "Game/New"));
    EXPECT_EQ(score(), "black:02 white:02");
    EXPECT_EQ(message(), "Dark's move");
    EXPECT_EQ(shown_now(), cells_now());
    EXPECT_EQ(game().discs, 4);
    EXPECT_EQ(game().dark_level, 0) << "New keeps the levels";
    EXPECT_EQ(game().light_level, 0);
}

TEST_F(Shell, GameExitFromTheMenuHidesTheWindow) {
    open();
    ASSERT_TRUE(main.window->shown());
    main.menu_bar->picked(item(*main.menu_bar, "Game/Exit"));
    EXPECT_FALSE(main.window->shown());
    EXPECT_EQ(Fl::first_window(), nullptr) << "no window left, so Fl::run returns";
}

TEST_F(Shell, MenuBarShowsThreeEntriesWithoutShortcuts) {
    open();
    std::vector<std::string> top;
    // next() steps over the contents of a submenu, so New and Exit stay out of the list. The entry
    // with a null label ends the array.
    for (const Fl_Menu_Item* m = main_menu; m->label(); m = m->next()) top.push_back(m->label());
    EXPECT_EQ(top, (std::vector<std::string>{"Game", "Options", "About"}));
    for (const char* path : {"Game/New", "Game/Exit", "Options", "About"}) {
        const Fl_Menu_Item* m = item(*main.menu_bar, path);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->shortcut(), 0) << path;
        EXPECT_FALSE(m->submenu()) << path;
        EXPECT_NE(m->callback(), nullptr) << path;
    }
}

// Gives the level whose button is on in a column, or -1 when none is. If several are on, it
// reports a failure and returns the highest.
int level_shown(int column) {
    int on = -1;
    for (int level = 0; level < 4; level++)
        if (level_button(column, level)->value()) {
            EXPECT_EQ(on, -1) << "two buttons on in one column";
            on = level;
        }
    return on;
}

TEST_F(Shell, OptionsShowAndSetTheLevels) {
    open();
    ASSERT_EQ(options_window, nullptr);
    main.menu_bar->picked(item(*main.menu_bar, "Options"));
    ASSERT_NE(options_window, nullptr);
    // Kept so that the second opening can be compared with the first by address.
    Fl_Window* first = options_window;
    EXPECT_TRUE(options_window->shown());
    EXPECT_TRUE(options_window->modal());
    EXPECT_STREQ(options_window->label(), "Options");
    EXPECT_STREQ(options_window->child(LIGHTS)->label(), "Lights");
    EXPECT_STREQ(options_window->child(DARKS)->label(), "Darks");
    EXPECT_EQ(level_shown(LIGHTS), 1);
    EXPECT_EQ(level_shown(DARKS), 0);

    // While the dialog is up the board takes no press.
    press_square(3, 2);
    EXPECT_EQ(game().discs, 4);

    click_level(DARKS, 2);
    EXPECT_EQ(game().dark_level, 2);
    EXPECT_EQ(level_shown(DARKS), 2);
    click_level(LIGHTS, 0);
    EXPECT_EQ(game().light_level, 0);
    EXPECT_EQ(game().anim_step, 0) << "a new level starts no move";
    EXPECT_EQ(game().discs, 4);

    // The button already on calls nothing: a level set elsewhere survives the click.
    game().dark_level = 1;
    click_level(DARKS, 2);
    EXPECT_EQ(game().dark_level, 1);
    // Puts the game back in step with the button that is on, since New below must find Dark at
    // level 2.
    game().dark_level = 2;

    Fl_Widget* close = options_window->child(2);
    EXPECT_STREQ(close->label(), "Close");
    click(options_window, close->x() + 50, close->y() + 12);
    EXPECT_FALSE(options_window->shown());

    // Dark is now a computer side and Light, at level 0, a human one. Play therefore goes idle
    // after a single move, with 4 + 1 = 5 discs.
    new_game_cb(nullptr, nullptr);
    ASSERT_TRUE(run_until_idle());
    main.menu_bar->picked(item(*main.menu_bar, "Options"));
    EXPECT_EQ(options_window, first) << "the same window comes back";
    EXPECT_EQ(level_shown(DARKS), 2);
    EXPECT_EQ(level_shown(LIGHTS), 0);
    EXPECT_EQ(game().discs, 5) << "New let Dark's new level move first";
    EXPECT_EQ(game().dark_level, 2);

    // Closing from the title bar runs the window's default callback, which hides it.
    options_window->do_callback();
    EXPECT_FALSE(options_window->shown());
}

TEST_F(Shell, SwitchingAComputerSideToHumanStopsAtItsTurn) {
    open(3, 3);
    new_game_cb(nullptr, nullptr);
    // Ten discs means six moves past the opening four, so the level is changed in the middle of a
    // running game.
    ASSERT_TRUE(run_until([this] { return game().discs >= 10; }, 120));
    options_cb(nullptr, nullptr);
    click_level(DARKS, 0);
    // The dialog has to go before the press further down, because the board takes none while it is
    // up.
    close_cb(options_window->child(2), nullptr);
    ASSERT_TRUE(run_until_idle(120));
    // If the game had ended, there would be no human turn left to check.
    ASSERT_EQ(game().running, 1);
    EXPECT_EQ(game().side, DARK);
    int32_t discs = game().discs;
    // The condition is never true, so this runs the event loop for the whole 0.2 and gives a stray
    // computer move time to show up. The result is of no interest.
    run_until([] { return false; }, 0.2);
    EXPECT_EQ(game().discs, discs);
    EXPECT_EQ(shown_now(), cells_now());
    int sq = first_legal_square();
    // Stops here when no legal square is found, as a negative index must not reach press_index.
    ASSERT_GE(sq, 0);
    press_index(sq);
    EXPECT_EQ(game().discs, discs + 1);
}

// Twice: the toolkit's message box keeps a title for one showing only.
TEST_F(Shell, AboutShowsTheVersionTextAndCloses) {
    open();
    auto cells = cells_now();
    for (int showing = 1; showing <= 2; showing++) {
        SCOPED_TRACE(showing);
        about_probe probe;
        // The timer has to be set before the menu entry is picked: the message box runs its own
        // event loop and returns only once closed, so the box is read and closed from inside that
        // loop.
        Fl::add_timeout(0.05, read_about_box, &probe);
        main.menu_bar->picked(item(*main.menu_bar, "About"));
        ASSERT_TRUE(probe.closed);
        EXPECT_EQ(probe.title, "About Kaltora");
        EXPECT_EQ(probe.button, "Close");
        std::string first = probe.text.substr(0, probe.text.find('\n'));
        // Adjacent string literals are joined by the compiler, so KALTORA_VERSION has to be a
        // literal itself.
        EXPECT_EQ(first, "kaltora v" KALTORA_VERSION);
        // Two newlines, and none at the end as checked below, make exactly three lines.
        EXPECT_EQ(std::count(probe.text.begin(), probe.text.end(), '\n'), 2) << probe.text;
        EXPECT_EQ(probe.text.find('%'), std::string::npos);
        EXPECT_NE(probe.text.back(), '\n');
    }
    EXPECT_EQ(cells_now(), cells);
    EXPECT_EQ(game().discs, 4);
}

}  // namespace
