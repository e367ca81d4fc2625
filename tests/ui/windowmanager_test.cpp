// What the window manager asks of the windows and sees of them. A close of
// the main window asked for while one of its boxes is open is never lost:
// the box goes, the settings are written, the run is abandoned and the
// window closes (Qt alone drops such a close); one of the results window
// closes it alone. The results window carries
// no task-bar entry, also after the window manager rewrites its state.

#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "settings/settings.h"
#include "support/tempdir.h"
#include "ui/folderlist.h"
#include "ui/resultswindow.h"
#include "ui/modalbox.h"
#include "uitest.h"

namespace trawl::test {
namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

xcb_connection_t* qtConnection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t found = reply ? reply->atom : 0;
  std::free(reply);
  return found;
}

// What a window manager sends when the user clicks the close box.
void sendDeleteWindow(WId window) {
  xcb_connection_t* c = qtConnection();
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = atom(c, "WM_PROTOCOLS");
  event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  // With no event mask the server hands it to the window's own client.
  xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

struct BoxCase {
  const char* name;
  const char* button;  // clicked during the run; none: the run's own box
};
void PrintTo(const BoxCase& row, std::ostream* out) { *out << row.name; }

class CloseDuringBoxTest : public WindowTest, public testing::WithParamInterface<BoxCase> {
 protected:
  // A run over a folder whose second file is gone by the time it is read,
  // so that the run shows a box of its own, and a last file to match.
  std::unique_ptr<MainWindow> startRun() {
    folder = dir.mkdir("boxed");
    dir.write("boxed/a.txt", "needle");
    gone = dir.write("boxed/b.txt", "needle");
    dir.write("boxed/c.txt", "needle");
    auto form = open();
    control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(folder));
    form->searchRun().setFinishedCallback([this](bool completed) { ended.push_back(completed); });
    EXPECT_EQ(::unlink(gone.c_str()), 0);
    control<QLineEdit>(*form, MainWindow::ObjectName::searchBox)->setText("needle");
    QTest::mouseClick(control<QPushButton>(*form, MainWindow::ObjectName::startButton), Qt::LeftButton);
    if (const char* button = GetParam().button)
      QTest::mouseClick(control<QPushButton>(*form, button), Qt::LeftButton);
    return form;
  }

  void expectClosedAsAtUnload(const MainWindow& form) {
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(stored(kPathKey), QString::fromStdString(folder));
    EXPECT_EQ(stored(kKeepLogKey), "1");
    EXPECT_EQ(ended, std::vector<bool>({false}));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(form.resultsWindow(), nullptr);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(logPath)));
  }

  std::string folder;
  std::string gone;
  std::vector<bool> ended;
};

// The request as the platform layer hands it on, on any platform.
TEST_P(CloseDuringBoxTest, ClosesTheWindowAtOnce) {
  bool boxGone = false;
  boxes.setWhileOpen([&](QMessageBox& box) {
    EXPECT_TRUE(closeAskedWhileBoxed(box.parentWidget()->window()->winId()));
    boxGone = !box.isVisible();
  });
  const auto form = startRun();
  ASSERT_TRUE(waitFor([&] { return !form->isVisible(); }));
  EXPECT_TRUE(boxGone);
  expectClosedAsAtUnload(*form);
}

// The window manager's own message, on a real X server: Qt drops it while
// the box is open, so only the program's own catch can see it.
TEST_P(CloseDuringBoxTest, X11WindowManagerCloseClosesTheWindowAtOnce) {
  if (!onX11()) GTEST_SKIP() << "needs the X11 platform (ctest runs it as ui_on_x11)";
  bool boxGone = false;
  boxes.setWhileOpen([&](QMessageBox& box) {
    sendDeleteWindow(box.parentWidget()->window()->winId());
    boxGone = waitFor([&] { return !box.isVisible(); });
  });
  const auto form = startRun();
  ASSERT_TRUE(waitFor([&] { return !form->isVisible(); }));
  EXPECT_TRUE(boxGone);
  expectClosedAsAtUnload(*form);
}

INSTANTIATE_TEST_SUITE_P(Rows, CloseDuringBoxTest,
                         testing::Values(BoxCase{"Pause", MainWindow::ObjectName::pauseButton}, BoxCase{"Help", MainWindow::ObjectName::helpButton},
                                         BoxCase{"MissingFile", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// A close of the results window asked for while a box of the next run is
// open: the results window goes at once, the box stays for the user to
// answer, and the run goes on to its own report.
class CloseResultsDuringBoxTest : public WindowTest {
 protected:
  void closeResultsWhileBoxed(const std::function<void(WId)>& askToClose) {
    const std::string folder = dir.mkdir("boxed");
    dir.write("boxed/a.txt", "needle");
    const std::string gone = dir.write("boxed/b.txt", "needle");
    dir.write("boxed/c.txt", "needle");
    const auto form = open();
    control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(folder));
    control<QLineEdit>(*form, MainWindow::ObjectName::searchBox)->setText("needle");
    QTest::mouseClick(control<QPushButton>(*form, MainWindow::ObjectName::startButton), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return form->resultsWindow() && form->resultsWindow()->isVisible(); }));
    const QPointer<ResultsWindow> results = form->resultsWindow();

    bool resultsGoneWhileBoxed = false;
    bool boxStayed = false;
    boxes.setWhileOpen([&](QMessageBox& box) {
      askToClose(results->winId());
      resultsGoneWhileBoxed = waitFor([&] { return !results || !results->isVisible(); });
      boxStayed = box.isVisible();
    });
    std::vector<bool> ended;
    form->searchRun().setFinishedCallback([&](bool completed) { ended.push_back(completed); });
    ASSERT_EQ(::unlink(gone.c_str()), 0);  // before the list follows the folder
    QTest::mouseClick(control<QPushButton>(*form, MainWindow::ObjectName::startButton), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !ended.empty(); }));

    EXPECT_TRUE(resultsGoneWhileBoxed);
    EXPECT_TRUE(boxStayed);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(ended, std::vector<bool>({true}));
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(waitFor([&] { return form->resultsWindow() && form->resultsWindow()->isVisible(); }));
  }
};

TEST_F(CloseResultsDuringBoxTest, ClosesOnlyTheResultsWindow) {
  closeResultsWhileBoxed([](WId window) { EXPECT_TRUE(closeAskedWhileBoxed(window)); });
}

TEST_F(CloseResultsDuringBoxTest, X11WindowManagerCloseClosesOnlyTheResultsWindow) {
  if (!onX11()) GTEST_SKIP() << "needs the X11 platform (ctest runs it as ui_on_x11)";
  closeResultsWhileBoxed(sendDeleteWindow);
}

using X11Test = WindowTest;

std::vector<xcb_atom_t> wmState(xcb_connection_t* c, xcb_window_t window) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr);
  std::vector<xcb_atom_t> state;
  if (reply && reply->format == 32) {
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    state.assign(values, values + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return state;
}

bool holds(const std::vector<xcb_atom_t>& state, xcb_atom_t wanted) {
  return std::find(state.begin(), state.end(), wanted) != state.end();
}

// Checked from a connection of its own, as a task bar sees it. Here no
// window manager runs, so the test plays one: it rewrites the state without
// the hint and expects the window to ask for it again.
TEST_F(X11Test, TheResultsWindowHasNoTaskBarEntry) {
  if (!onX11()) GTEST_SKIP() << "needs the X11 platform (ctest runs it as ui_on_x11)";
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> manager(xcb_connect(nullptr, nullptr),
                                                                            &xcb_disconnect);
  xcb_connection_t* c = manager.get();
  ASSERT_EQ(xcb_connection_has_error(c), 0);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  ASSERT_EQ(xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &redirect)),
            nullptr)
      << "another window manager runs";
  const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  const xcb_atom_t above = atom(c, "_NET_WM_STATE_ABOVE");

  const auto form = open();
  form->showReport("report");
  ResultsWindow* results = form->resultsWindow();
  ASSERT_NE(results, nullptr);
  const auto window = static_cast<xcb_window_t>(results->winId());
  // With the redirect held, a map request comes here instead: grant it.
  ASSERT_TRUE(waitFor([&] {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_MAP_REQUEST)
        xcb_map_window(c, reinterpret_cast<xcb_map_request_event_t*>(event)->window);
      std::free(event);
    }
    xcb_flush(c);
    return holds(wmState(c, window), skip);
  }));
  EXPECT_TRUE(holds(wmState(c, window), above));

  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &above);
  xcb_flush(c);
  const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
  bool askedAgain = false;
  EXPECT_TRUE(waitFor([&] {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        askedAgain = askedAgain || (message->window == window && message->type == netWmState &&
                                    message->data.data32[0] == 1 && message->data.data32[1] == skip);
      }
      std::free(event);
    }
    return askedAgain;
  }));
}

}  // namespace
}  // namespace trawl::test
