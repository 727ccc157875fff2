/*
 * Gives the eight side colours fixed numbers, stored as 32-bit integers.
 */
#pragma once
#include <cstdint>

enum class SideColor : int32_t { White = 0, Red = 1, Yellow = 2, Blue = 3, Purple = 4, Black = 5, Orange = 6, Green = 7 };
