/*
 * Names the three modes the program can run in.
 */
#pragma once

enum class RunMode { Player, Editor, Tuner };
