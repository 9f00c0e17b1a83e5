// SPDX-License-Identifier: GPL-3.0-or-later
// Holds nothing: the target exists to compile the test programs' shared
// precompiled headers once.
