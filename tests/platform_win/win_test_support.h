// Small helpers of the window service tests: a thread-safe log of messages
// that procedures record, a comparison of a log with the expected sequence
// (entries marked optional may be missing), and a bounded wait for a
// condition that another thread makes true.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "pmvx/win.h"

struct LoggedMsg {
  HWND hwnd;
  ULONG msg;
  ULONG mp1 = 0;
  bool optional = false;
};

class MsgLog {
 public:
  void Add(HWND hwnd, ULONG msg, ULONG mp1 = 0) {
    std::lock_guard<std::mutex> lock(m_);
    v_.push_back({hwnd, msg, mp1});
  }
  std::vector<LoggedMsg> Take() {
    std::lock_guard<std::mutex> lock(m_);
    std::vector<LoggedMsg> out;
    out.swap(v_);
    return out;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(m_);
    return v_.size();
  }
  void Clear() { Take(); }

 private:
  std::mutex m_;
  std::vector<LoggedMsg> v_;
};

inline MsgLog& Log() {
  static MsgLog log;
  return log;
}

// Compares hwnd, msg and (when the expected entry's mp1 is nonzero) mp1.
inline void ExpectSequence(const std::vector<LoggedMsg>& have, const std::vector<LoggedMsg>& want) {
  size_t h = 0;
  for (size_t w = 0; w < want.size(); ++w) {
    const LoggedMsg& e = want[w];
    bool match = h < have.size() && have[h].hwnd == e.hwnd && have[h].msg == e.msg &&
                 (e.mp1 == 0 || have[h].mp1 == e.mp1);
    if (match) {
      ++h;
    } else if (!e.optional) {
      ADD_FAILURE() << "entry " << w << ": want msg 0x" << std::hex << e.msg << " mp1 " << e.mp1
                    << ", have " << (h < have.size() ? have[h].msg : 0) << " mp1 "
                    << (h < have.size() ? have[h].mp1 : 0);
      return;
    }
  }
  EXPECT_EQ(h, have.size()) << "more messages than expected";
}

// Waits up to 10 s for cond; the limit only keeps a broken test from hanging.
inline bool WaitFor(const std::function<bool()>& cond) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
