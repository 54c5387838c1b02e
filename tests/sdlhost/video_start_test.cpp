// Starting SDL's video on the dummy driver with what the environment holds: LC_ALL is as it was
// once SDL is up, and the session bus is turned off only where libdbus would otherwise start one
// of its own.
#include "platform/sdl/video_start.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/scratch_folder.h"

namespace {

std::optional<std::string> Variable(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value != nullptr ? std::optional<std::string>(Value) : std::nullopt;
}

void SetVariable(const char* Name, const std::optional<std::string>& Value) {
  if (Value) {
    setenv(Name, Value->c_str(), 1);
  } else {
    unsetenv(Name);
  }
}

// The variables the start looks at, put back as they were when the test ends.
class VideoStartTest : public testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void TearDown() override {
    SetVariable("LC_ALL", Locale);
    SetVariable("DBUS_SESSION_BUS_ADDRESS", Bus);
    SetVariable("XDG_RUNTIME_DIR", RuntimeDir);
  }
  // Starts SDL's video and stops it again; the variable's value in between.
  static std::optional<std::string> AfterTheStart(const char* Name) {
    EXPECT_EQ(StartSdlVideo(), 0) << SDL_GetError();
    const std::optional<std::string> Value = Variable(Name);
    SDL_Quit();
    return Value;
  }

  const std::optional<std::string> Locale = Variable("LC_ALL");
  const std::optional<std::string> Bus = Variable("DBUS_SESSION_BUS_ADDRESS");
  const std::optional<std::string> RuntimeDir = Variable("XDG_RUNTIME_DIR");
  ScratchFolder Folder{"vordelimus-video"};
};

TEST_F(VideoStartTest, LocaleOfTheEnvironmentIsAsItWasOnceSdlIsUp) {
  unsetenv("LC_ALL");
  EXPECT_EQ(AfterTheStart("LC_ALL"), std::nullopt);
  setenv("LC_ALL", "hu_HU.UTF-8", 1);
  EXPECT_EQ(AfterTheStart("LC_ALL"), "hu_HU.UTF-8");
  setenv("LC_ALL", "", 1);
  EXPECT_EQ(AfterTheStart("LC_ALL"), "");
}

TEST_F(VideoStartTest, SessionBusIsTurnedOffOnlyWhereNoneIsNamedOrAtItsPlace) {
  // A bus named is left alone, whatever the runtime folder holds.
  unsetenv("XDG_RUNTIME_DIR");
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  EXPECT_EQ(AfterTheStart("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nonexistent/bus");

  // None named and no runtime folder: libdbus would start one.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(AfterTheStart("DBUS_SESSION_BUS_ADDRESS"), "disabled:");

  // A runtime folder whose "bus" is no socket holds no bus.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string Runtime = std::filesystem::current_path().string();
  setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
  std::ofstream(Runtime + "/bus") << "not a socket\n";
  EXPECT_EQ(AfterTheStart("DBUS_SESSION_BUS_ADDRESS"), "disabled:");

  // The user's bus at its standard place: libdbus finds it there by itself.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  std::filesystem::remove(Runtime + "/bus");
  const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Socket, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const std::string Path = Runtime + "/bus";
  ASSERT_LT(Path.size(), sizeof Address.sun_path);
  std::strcpy(Address.sun_path, Path.c_str());
  ASSERT_EQ(bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
  EXPECT_EQ(AfterTheStart("DBUS_SESSION_BUS_ADDRESS"), std::nullopt);
  close(Socket);
}

}  // namespace
