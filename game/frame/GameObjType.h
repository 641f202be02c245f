#pragma once

#include <optional>
#include <string_view>

namespace game {

// Every object template the pools create, in value order (0 to 378, no gaps). A template's resource
// name is its member name ("Prefabs/Pool/car_01", "Prefabs/Role/robot_7"), and pooled objects carry
// that name so they can be returned to their pool. This list is the one catalogue of prop, robot
// and marker template names: the prop catalogue and the level checker read it through the name table.
#define SC_GAME_OBJ_TYPES(X) \
    X(PowerupSolidHealth) X(Bullet) X(SI_Prop_Shelf_Isle_End_Preset_01) X(SI_Prop_ProduceSection_02) \
    X(SI_Prop_Counter_07) X(SI_Prop_CheckoutCounter_01) X(SI_Env_Wall_03) X(SI_Env_Wall_Large_Door_03) \
    X(SI_Prop_ShoppingTrolley_04) X(SI_Prop_ShoppingTrolley_03) X(SI_Prop_ShoppingTrolley_01) X(NavPos) \
    X(GroupPos) X(Throw_Smoke) X(a_014_e) X(NewRobot) X(Robot1) X(robot_1) X(robot_2) X(robot_3) X(robot_4) \
    X(robot_5) X(robot_6) X(robot_7) X(robot_8) X(robot_9) X(robot_10) X(robot_11) X(robot_12) X(robot_13) \
    X(robot_14) X(robot_15) X(robot_16) X(robot_17) X(robot_18) X(robot_19) X(robot_20) X(robot_21) \
    X(robot_22) X(robot_23) X(robot_24) X(robot_25) X(robot_26) X(robot_27) X(robot_28) X(robot_29) \
    X(robot_30) X(binggui_a) X(binggui_b) X(chaoshimen) X(gouwuche_a) X(gouwukuang_a) X(gouwukuang_b) \
    X(gouwukuang_c) X(gouwukuang_d) X(huogui_a) X(huojia_b) X(huojia_c_01) X(huojia_d_01) X(huojia_e) \
    X(huojia_f) X(huojia_g) X(kazuo_a) X(qingjieche_a) X(shoting_dimian_b) X(shoting_juese_a) X(a_001) \
    X(a_002) X(a_003) X(a_004) X(a_006) X(a_007) X(a_008) X(a_009) X(a_010) X(a_011) X(a_012) X(a_013) \
    X(car_01) X(car_02) X(car_03) X(car_04) X(car_07) X(car_12) X(car_09) X(car_12_b) X(a_014) X(car_13) \
    X(car_14) X(car_15) X(car_15_01) X(car_10) X(car_17_05) X(a_022_02) X(a_021_01) X(a_022_01) X(a_020) \
    X(car_17_02) X(car_17_03) X(car_17_04) X(a_015) X(a_019) X(car_17) X(J_002_b) X(J_003_b) X(J_003_a_02_b) \
    X(J_003_a_01_b) X(F_002_b) X(F_003_c) X(F_002_c) X(F_003_a_02_b) X(F_003_a_01_b) X(F_003_b) X(F_002_d) \
    X(F_003_a_02_d) X(F_003_d) X(F_007_d) X(F_003_a_01_d) X(D_004_c) X(b_004_b) X(b_004_c) X(a_021_02) \
    X(a_022_02_b) X(car_46) X(car_48) X(car_50) X(car_45) X(car_41) X(car_42) X(car_43) X(car_44) \
    X(car_20_04) X(car_20_01) X(car_20_02) X(car_21_01) X(car_21_02) X(car_22_01) X(car_22_02) X(car_22_03) \
    X(car_22_04) X(car_20_03) X(car_21_03) X(a_021_04) X(car_20_05) X(car_20_06) X(car_18) X(car_18_01) \
    X(car_19) X(a_021_03) X(a_022_04) X(car_26) X(car_27) X(car_29) X(car_29_01) X(car_28) X(car_28_01) \
    X(car_28_02) X(car_28_03) X(car_30) X(car_30_01) X(a_022_04_b) X(a_021_05) X(a_022_05) X(a_022_05_b) \
    X(car_40) X(car_32) X(car_52) X(car_36) X(car_38) X(car_39) X(car_51) X(car_53) X(car_55) X(car_56) \
    X(car_57) X(car_58) X(car_59) X(car_60) X(J_003_a_01) X(J_003_a_02) X(D_006_b) X(D_004_b) X(F_003_a_01) \
    X(F_003_a_02) X(D_008_a_02) X(D_008_a_01) X(D_018) X(D_008_a_04) X(b_008) X(H_013) X(b_006_b) X(C_004) \
    X(c_038) X(c_034_b_01) X(c_034_b_02) X(E_003_a_01) X(E_003_a_02) X(G_003_a_01) X(G_003_a_02) X(G_019) \
    X(I_003_a_01) X(I_003_a_02) X(G_018) X(H_003_a_01) X(H_003_a_02) X(a_022_01_b) X(a_022_02_c) \
    X(a_022_04_c) X(a_022_05_c) X(b_001) X(b_004) X(b_002) X(ShelfItem_20) X(ShelfItem_05) X(ShelfItem_23) \
    X(ShelfItem_10) X(ShelfItem_21) X(ShelfItem_16) X(ShelfItem_22) X(ShelfItem_06) X(b_005) X(b_006) \
    X(C_005) X(C_003) X(C_001) X(C_008) X(C_010) X(C_012) X(C_013) X(C_014) X(C_016) X(C_029) X(C_031) \
    X(C_017) X(C_019) X(C_021) X(C_022) X(C_023) X(C_025) X(C_026) X(C_027) X(C_015) X(c_035) X(C_032) \
    X(c_034) X(c_036) X(c_037) X(D_001) X(D_002) X(D_003) X(D_004) X(D_005) X(D_006) X(D_007) X(D_008) \
    X(D_009) X(D_010) X(D_011) X(D_012) X(D_013) X(D_014) X(D_015) X(D_016) X(E_001) X(E_002) X(E_003) \
    X(E_004) X(E_005) X(E_006) X(E_007) X(E_008) X(E_009) X(E_010) X(E_011) X(E_012) X(E_013) X(E_014) \
    X(F_001) X(F_002) X(F_003) X(F_004) X(F_005) X(F_006) X(F_007) X(F_008) X(F_009) X(F_010) X(F_011) \
    X(F_012) X(F_013) X(H_001) X(H_002) X(H_003) X(H_006) X(H_014) X(H_015) X(H_009) X(H_004) X(G_004) \
    X(G_015) X(G_005) X(G_006) X(G_007) X(G_008) X(G_011) X(G_012) X(G_013) X(G_014) X(G_016) X(G_017) \
    X(G_009) X(G_001) X(G_002) X(G_003) X(G_010) X(J_001) X(J_002) X(J_003) X(C_030) X(J_005) X(J_006) \
    X(D_006_a) X(D_005_a) X(D_004_a) X(I_001) X(I_002) X(I_003) X(I_004) X(I_005) X(I_006) X(I_008) X(I_009) \
    X(I_010) X(I_011) X(I_012) X(I_013) X(c_034_b) X(C_032_b) X(c_034_b_01_b) X(c_034_b_02_b) X(c_036_b) \
    X(I_002_b) X(I_003_a_02_b) X(I_003_a_01_b) X(I_002_c) X(I_002_d) X(K_dimian_a_001) X(K_016) X(k_015) \
    X(k_015_01) X(K_017) X(K_023) X(K_025) X(K_026) X(K_028) X(K_022) X(K_dimian_a_002) X(K_029) X(K_030) \
    X(K_031) X(K_034) X(K_035) X(K_dimian_a_003) X(K_021) X(K_020) X(K_019) X(R_01) X(R_02) X(R_017) \
    X(car_r01) X(K_dimian_a_004) X(K_013) X(K_037) X(k_038) X(K_036) X(K_039) X(K_dimian_a_005) X(K_040) \
    X(K_041)

enum class GameObjType : int {
#define SC_GAME_OBJ_TYPE_MEMBER(name) name,
    SC_GAME_OBJ_TYPES(SC_GAME_OBJ_TYPE_MEMBER)
#undef SC_GAME_OBJ_TYPE_MEMBER
};

inline constexpr int kGameObjTypeCount = 379;

// The member's name, or "" for a value outside the catalogue.
std::string_view GameObjTypeName(GameObjType type);
// The member with exactly this name (case counts), or nothing.
std::optional<GameObjType> GameObjTypeFromName(std::string_view name);
// Robot templates (NewRobot, Robot1, robot_1 to robot_30) live under "Prefabs/Role/"; the rest are
// props and markers under "Prefabs/Pool/".
bool IsRoleTemplate(GameObjType type);

} // namespace game
