// The idle floor: a program that does nothing but sleep in poll with a
// one-second timeout, as a board with nothing to do at best would.
#include <poll.h>

int main() {
  for (;;) ::poll(nullptr, 0, 1000);
}
