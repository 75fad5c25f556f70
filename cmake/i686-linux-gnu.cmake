# Cross-building for 32-bit x86 Linux with Debian's cross compiler; the results run under
# qemu-user, which CTest uses as the emulator for every test binary.
#
# Host arithmetic on float and double (the fit's short ways, the tests' references) is done
# in SSE registers, as on x86-64: the x87 unit would keep excess precision in its registers
# and round twice. The i386 calling convention still returns a float in an x87 register, so
# nothing whose bits matter is returned as a float (numeric/real.h).
#
# Everything is linked statically, the tests too: qemu-user given a library root (-L) can
# hang in a forked child, and a static program needs none.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
