/* Started without arguments, starts itself again detached with the argument
 * "child" and returns at once; the child sleeps for ever. What an installer
 * or a crash handler left behind looks the same to the prefix's server. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
  if (argc > 1 && strcmp(argv[1], "child") == 0) {
    Sleep(INFINITE);
    return 0;
  }
  char self[MAX_PATH];
  char line[MAX_PATH + 16];
  GetModuleFileNameA(NULL, self, MAX_PATH);
  snprintf(line, sizeof line, "\"%s\" child", self);
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi;
  if (!CreateProcessA(self, line, NULL, NULL, FALSE, DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, NULL, NULL, &si,
                      &pi)) {
    printf("not ok start the child: %lu\n", GetLastError());
    return 1;
  }
  printf("ok child %lu started\n", pi.dwProcessId);
  return 0;
}
