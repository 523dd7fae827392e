// SPDX-License-Identifier: MIT

#pragma once

int Low();
