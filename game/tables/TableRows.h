/*
 * Describes the layout of the game's tables as plain classes, each with its fields, a table name
 * and a column list. LocalRow takes the row class as its template argument, finds data_file and
 * columns() on it, and fills the listed members one after another from the file. The C++ type of a
 * member picks the read call, so the list and the field types together fix the layout. Changing a
 * type, or the order or number of entries in a list, changes the format, and the compiled table
 * must change with it.
 */
#pragma once

#include "game/tables/TableColumns.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The game's fifteen table rows. Each lists its columns in file order; that list is the table's schema
// for the game's reader, the table compiler and its dump.

// Bullet_effect: the three object templates of a kind of bullet: flight, muzzle flash, hit.
class Bullet_effect : public LocalRow<Bullet_effect> {
public:
    // The base returns this from GetFilename() as Row::data_file, so a row class must define it
    // under exactly this name.
    static constexpr std::string_view data_file = "Bullet_effect";

    // TableModelImpl uses this field as the key of the row, so a row class used with it needs an
    // `id` that converts to int.
    int32_t id = 0;
    std::string notes;
    std::string bulletName;
    std::string bulletFire;
    std::string bulletEffect;

    // This is a function because its body is compiled as if the class were complete, so it can
    // name any member. The base calls it as Row::columns() without an object, hence static. The
    // row is read as one int and then four strings; the names are not compared with the file, so
    // swapping two string entries would put texts in the wrong fields without a read error.
    static constexpr auto columns() {
        return std::tuple{column("id", &Bullet_effect::id), column("notes", &Bullet_effect::notes),
                          column("bulletName", &Bullet_effect::bulletName),
                          column("bulletFire", &Bullet_effect::bulletFire),
                          column("bulletEffect", &Bullet_effect::bulletEffect)};
    }
};

// Bullet_style: the numbers of one bullet kind.
class Bullet_style : public LocalRow<Bullet_style> {
public:
    static constexpr std::string_view data_file = "Bullet_style";

    int32_t id = 0;
    std::string notes;
    int32_t bullet_style = 0;
    float bullet_speed = 0.0f;
    // gunAttack() starts from this value and adds the gun's add_power for each level above 1. It
    // does not read power_enemy.
    int32_t power = 0;
    int32_t power_enemy = 0;
    // The spelling is also the column's name, so a failed read reports it as "column
    // 'destoryTime': ...". The member and the string in columns() are separate, and renaming one
    // does not rename the other.
    float destoryTime = 0.0f;

    // Reading stops at the first column that fails. If that is bullet_speed, then id, notes and
    // bullet_style already hold values from the file, while power, power_enemy and destoryTime
    // keep their defaults. A row whose read threw is therefore only partly filled.
    static constexpr auto columns() {
        return std::tuple{column("id", &Bullet_style::id),
                          column("notes", &Bullet_style::notes),
                          column("bullet_style", &Bullet_style::bullet_style),
                          column("bullet_speed", &Bullet_style::bullet_speed),
                          column("power", &Bullet_style::power),
                          column("power_enemy", &Bullet_style::power_enemy),
                          column("destoryTime", &Bullet_style::destoryTime)};
    }
};

// Language_languagetable: texts in twelve languages.
class Language_languagetable : public LocalRow<Language_languagetable> {
public:
    static constexpr std::string_view data_file = "Language_languagetable";

    int32_t id = 0;
    std::string notes;
    // Each language has a column of its own, so adding one takes a new member, a new entry in
    // columns() and a table compiled to match.
    std::string english;
    std::string spanish;
    std::string chinesesimplified;
    std::string chinesetraditional;
    std::string japanese;
    std::string french;
    std::string german;
    std::string italian;
    std::string dutch;
    std::string russian;
    std::string arabic;
    std::string korean;

    // One int is followed by thirteen strings, notes and the twelve languages. They all go through
    // the same string read, so an entry in the wrong place shows up as text in the wrong language
    // and not as an error.
    static constexpr auto columns() {
        return std::tuple{column("id", &Language_languagetable::id),
                          column("notes", &Language_languagetable::notes),
                          column("english", &Language_languagetable::english),
                          column("spanish", &Language_languagetable::spanish),
                          column("chinesesimplified", &Language_languagetable::chinesesimplified),
                          column("chinesetraditional", &Language_languagetable::chinesetraditional),
                          column("japanese", &Language_languagetable::japanese),
                          column("french", &Language_languagetable::french),
                          column("german", &Language_languagetable::german),
                          column("italian", &Language_languagetable::italian),
                          column("dutch", &Language_languagetable::dutch),
                          column("russian", &Language_languagetable::russian),
                          column("arabic", &Language_languagetable::arabic),
                          column("korean", &Language_languagetable::korean)};
    }
};

// Level_LevelID: one playable level: its layout, coins per robot, robot bonuses and the heal per group.
class Level_LevelID : public LocalRow<Level_LevelID> {
public:
    static constexpr std::string_view data_file = "Level_LevelID";

    int32_t id = 0;
    // This is separate from the key: GetElementById() searches by id and does not look at levelid.
    int32_t levelid = 0;
    int32_t r_min = 0;
    int32_t r_max = 0;
    int32_t r_buffer_hp = 0;
    int32_t r_buffer_power = 0;
    int32_t r_buffer_speed = 0;
    int32_t recover_hp = 0;

    // All eight columns are ints, with no notes column. Exchanging r_min and r_max here would
    // exchange their values in each row without any read error.
    static constexpr auto columns() {
        return std::tuple{column("id", &Level_LevelID::id),
                          column("levelid", &Level_LevelID::levelid),
                          column("r_min", &Level_LevelID::r_min),
                          column("r_max", &Level_LevelID::r_max),
                          column("r_buffer_hp", &Level_LevelID::r_buffer_hp),
                          column("r_buffer_power", &Level_LevelID::r_buffer_power),
                          column("r_buffer_speed", &Level_LevelID::r_buffer_speed),
                          column("recover_hp", &Level_LevelID::recover_hp)};
    }
};

// Level_RobotDesigner: the robots of each group: groups split by '|', role ids by ','.
class Level_RobotDesigner : public LocalRow<Level_RobotDesigner> {
public:
    static constexpr std::string_view data_file = "Level_RobotDesigner";

    int32_t id = 0;
    std::string notes;
    // The row keeps the raw text, and parseRobotGroups() and groupRobotCount() split it at each
    // call. For "1,1,2|3,3" the first returns {1, 1, 2} and {3, 3}, and the second returns 3 for
    // group 1 and 2 for group 2. Reading the row does not check the text, so a bad role id comes
    // to light only when it is parsed.
    std::string index;

    static constexpr auto columns() {
        return std::tuple{column("id", &Level_RobotDesigner::id),
                          column("notes", &Level_RobotDesigner::notes),
                          column("index", &Level_RobotDesigner::index)};
    }
};

// PlayerGuns_Bulletproof: one body-armour level: the price of the next one and the health it adds.
class PlayerGuns_Bulletproof : public LocalRow<PlayerGuns_Bulletproof> {
public:
    static constexpr std::string_view data_file = "PlayerGuns_Bulletproof";

    int32_t id = 0;
    std::string notes;
    int32_t coin = 0;
    int32_t min_level = 0;
    int32_t addhp = 0;

    // The first four columns match those of PlayerGuns_gun_coin in name, type and order, and addhp
    // follows them. The two lists are independent, so a change to one does not carry over to the
    // other.
    static constexpr auto columns() {
        return std::tuple{column("id", &PlayerGuns_Bulletproof::id),
                          column("notes", &PlayerGuns_Bulletproof::notes),
                          column("coin", &PlayerGuns_Bulletproof::coin),
                          column("min_level", &PlayerGuns_Bulletproof::min_level),
                          column("addhp", &PlayerGuns_Bulletproof::addhp)};
    }
};

// PlayerGuns_SkillPoint: one of the player's guns.
class PlayerGuns_SkillPoint : public LocalRow<PlayerGuns_SkillPoint> {
public:
    static constexpr std::string_view data_file = "PlayerGuns_SkillPoint";

    int32_t id = 0;
    std::string notes;
    std::string prefabname;
    std::string message;
    int32_t price = 0;
    std::string gunname;
    // The gain per gun level in gunAttack(). With a bullet power of 10 and add_power 3, level 4
    // gives 10 + 3 * 3 = 19.
    int32_t add_power = 0;
    // Read as a plain number: nothing in the row class checks that a bullet with this id exists.
    int32_t bullet_id = 0;

    // The types run int, three strings, int, string, two ints. gunname stands after price, apart
    // from the other strings, and moving it next to them would make the reader take the data of
    // price for text.
    static constexpr auto columns() {
        return std::tuple{column("id", &PlayerGuns_SkillPoint::id),
                          column("notes", &PlayerGuns_SkillPoint::notes),
                          column("prefabname", &PlayerGuns_SkillPoint::prefabname),
                          column("message", &PlayerGuns_SkillPoint::message),
                          column("price", &PlayerGuns_SkillPoint::price),
                          column("gunname", &PlayerGuns_SkillPoint::gunname),
                          column("add_power", &PlayerGuns_SkillPoint::add_power),
                          column("bullet_id", &PlayerGuns_SkillPoint::bullet_id)};
    }
};

// PlayerGuns_gun_coin: one gun level: the price of the next one.
class PlayerGuns_gun_coin : public LocalRow<PlayerGuns_gun_coin> {
public:
    static constexpr std::string_view data_file = "PlayerGuns_gun_coin";

    int32_t id = 0;
    std::string notes;
    int32_t coin = 0;
    int32_t min_level = 0;

    // A member added to the class but not listed here is never read and keeps its default in each
    // loaded row.
    static constexpr auto columns() {
        return std::tuple{
            column("id", &PlayerGuns_gun_coin::id), column("notes", &PlayerGuns_gun_coin::notes),
            column("coin", &PlayerGuns_gun_coin::coin), column("min_level", &PlayerGuns_gun_coin::min_level)};
    }
};

// Product_Prop: an item kind that products grant.
class Product_Prop : public LocalRow<Product_Prop> {
public:
    static constexpr std::string_view data_file = "Product_Prop";

    int32_t id = 0;
    // The column is called `note` here, as in Product_gift and Product_neigou, where other tables
    // have `notes`.
    std::string note;
    int32_t type = 0;
    std::string key;
    int32_t default_num = 0;

    // Ints and strings alternate: int, string, int, string, int. Swapping any two neighbours would
    // thus change the encoding expected at both places.
    static constexpr auto columns() {
        return std::tuple{column("id", &Product_Prop::id), column("note", &Product_Prop::note),
                          column("type", &Product_Prop::type), column("key", &Product_Prop::key),
                          column("default_num", &Product_Prop::default_num)};
    }
};

// Product_gift: a gift bundle of up to five items.
class Product_gift : public LocalRow<Product_gift> {
public:
    static constexpr std::string_view data_file = "Product_gift";

    int32_t id = 0;
    std::string note;
    std::string name;
    // The number at the end of a name is the slot, so prop_1, count_1 and type_1 belong together.
    // The slots are separate members and not an array because column() takes a pointer to a
    // member, and a single array element has none.
    int32_t prop_1 = 0;
    int32_t count_1 = 0;
    int32_t type_1 = 0;
    int32_t prop_2 = 0;
    int32_t count_2 = 0;
    int32_t type_2 = 0;
    int32_t prop_3 = 0;
    int32_t count_3 = 0;
    int32_t type_3 = 0;
    int32_t prop_4 = 0;
    int32_t count_4 = 0;
    int32_t type_4 = 0;
    int32_t prop_5 = 0;
    int32_t count_5 = 0;
    int32_t type_5 = 0;
    int32_t extend = 0;

    // The list goes slot by slot, with prop, count and type of one slot before those of the next.
    // That makes 3 + 5 * 3 + 1 = 19 columns. From prop_1 on they are all ints, so an entry out of
    // place would shift values between slots without a read error.
    static constexpr auto columns() {
        return std::tuple{
            column("id", &Product_gift::id),           column("note", &Product_gift::note),
            column("name", &Product_gift::name),       column("prop_1", &Product_gift::prop_1),
            column("count_1", &Product_gift::count_1), column("type_1", &Product_gift::type_1),
            column("prop_2", &Product_gift::prop_2),   column("count_2", &Product_gift::count_2),
            column("type_2", &Product_gift::type_2),   column("prop_3", &Product_gift::prop_3),
            column("count_3", &Product_gift::count_3), column("type_3", &Product_gift::type_3),
            column("prop_4", &Product_gift::prop_4),   column("count_4", &Product_gift::count_4),
            column("type_4", &Product_gift::type_4),   column("prop_5", &Product_gift::prop_5),
            column("count_5", &Product_gift::count_5), column("type_5", &Product_gift::type_5),
            column("extend", &Product_gift::extend)};
    }
};

// Product_neigou: an in-app product.
class Product_neigou : public LocalRow<Product_neigou> {
public:
    static constexpr std::string_view data_file = "Product_neigou";

    int32_t id = 0;
    std::string note;
    int32_t prop_id = 0;
    int32_t count = 0;
    int32_t gift_id = 0;
    std::string product_id_android;
    std::string product_id_ios;
    // Both prices are text, so code that wants to compare or add them has to convert them first.
    std::string default_price;
    std::string china_price;
    int32_t tally_sence = 0;

    // The four strings from product_id_android to china_price are read in a row, between the ints
    // gift_id and tally_sence. A store id and a price have the same encoding, so only their place
    // in this list tells them apart.
    static constexpr auto columns() {
        return std::tuple{column("id", &Product_neigou::id),
                          column("note", &Product_neigou::note),
                          column("prop_id", &Product_neigou::prop_id),
                          column("count", &Product_neigou::count),
                          column("gift_id", &Product_neigou::gift_id),
                          column("product_id_android", &Product_neigou::product_id_android),
                          column("product_id_ios", &Product_neigou::product_id_ios),
                          column("default_price", &Product_neigou::default_price),
                          column("china_price", &Product_neigou::china_price),
                          column("tally_sence", &Product_neigou::tally_sence)};
    }
};

// Robot_anim: the animation state names of a robot model.
class Robot_anim : public LocalRow<Robot_anim> {
public:
    static constexpr std::string_view data_file = "Robot_anim";

    int32_t id = 0;
    std::string notes;
    std::string run;
    std::string run_dun;
    // This name starts with a capital, unlike idle_dun below, and C++ names are case-sensitive.
    // The column string uses the same spelling.
    std::string Idle;
    std::string idle_dun;
    std::string dun;
    std::string sheji;
    std::string shoushang;

    // One int and eight strings. The reader stores the names as they come, without checking that a
    // model has such a state.
    static constexpr auto columns() {
        return std::tuple{column("id", &Robot_anim::id),
                          column("notes", &Robot_anim::notes),
                          column("run", &Robot_anim::run),
                          column("run_dun", &Robot_anim::run_dun),
                          column("Idle", &Robot_anim::Idle),
                          column("idle_dun", &Robot_anim::idle_dun),
                          column("dun", &Robot_anim::dun),
                          column("sheji", &Robot_anim::sheji),
                          column("shoushang", &Robot_anim::shoushang)};
    }
};

// Robot_gun: a robot's weapon and its volley rhythm.
class Robot_gun : public LocalRow<Robot_gun> {
public:
    static constexpr std::string_view data_file = "Robot_gun";

    int32_t id = 0;
    std::string notes;
    std::string waiguan;
    int32_t bullet_style = 0;
    int32_t power = 0;
    float bullet_speed = 0.0f;
    int32_t bullet_num = 0;
    // An int, unlike bullet_space and bulletGroupinterval below, so it cannot hold a fraction.
    // Making it a float would also change the encoding of the column.
    int32_t bullet_time = 0;
    float bullet_space = 0.0f;
    float bulletGroupinterval = 0.0f;
    int32_t bulletCount = 0;

    // The types run int, two strings, two ints, float, two ints, two floats, int. The floats stand
    // in two places, so the order of the list has to be kept even where fields seem to belong
    // together.
    static constexpr auto columns() {
        return std::tuple{column("id", &Robot_gun::id),
                          column("notes", &Robot_gun::notes),
                          column("waiguan", &Robot_gun::waiguan),
                          column("bullet_style", &Robot_gun::bullet_style),
                          column("power", &Robot_gun::power),
                          column("bullet_speed", &Robot_gun::bullet_speed),
                          column("bullet_num", &Robot_gun::bullet_num),
                          column("bullet_time", &Robot_gun::bullet_time),
                          column("bullet_space", &Robot_gun::bullet_space),
                          column("bulletGroupinterval", &Robot_gun::bulletGroupinterval),
                          column("bulletCount", &Robot_gun::bulletCount)};
    }
};

// Robot_role: a kind of robot: its look, template, bullets, health and defence.
class Robot_role : public LocalRow<Robot_role> {
public:
    static constexpr std::string_view data_file = "Robot_role";

    int32_t id = 0;
    std::string name;
    std::string mesh;
    std::string material;
    int32_t bulletid = 0;
    // Here notes is the sixth column, after bulletid, and not the second as in Robot_gun.
    std::string notes;
    int32_t hp = 0;
    int32_t fangyuli = 0;
    int32_t baojilv = 0;
    int32_t atk = 0;
    float speed = 0.0f;
    int32_t action = 0;
    int32_t gunid = 0;
    int32_t type = 0;

    // Fourteen columns: int, three strings, int, string, four ints, float, three ints. From hp to
    // atk the encoding is the same, so a swap among those four would go unnoticed by the reader,
    // while moving speed would change the encoding read at each place it passes.
    static constexpr auto columns() {
        return std::tuple{column("id", &Robot_role::id),
                          column("name", &Robot_role::name),
                          column("mesh", &Robot_role::mesh),
                          column("material", &Robot_role::material),
                          column("bulletid", &Robot_role::bulletid),
                          column("notes", &Robot_role::notes),
                          column("hp", &Robot_role::hp),
                          column("fangyuli", &Robot_role::fangyuli),
                          column("baojilv", &Robot_role::baojilv),
                          column("atk", &Robot_role::atk),
                          column("speed", &Robot_role::speed),
                          column("action", &Robot_role::action),
                          column("gunid", &Robot_role::gunid),
                          column("type", &Robot_role::type)};
    }
};

// SkillPoint_SkillPoint: one step of the upgrade ladder: its price and the free-coin advert reward.
class SkillPoint_SkillPoint : public LocalRow<SkillPoint_SkillPoint> {
public:
    static constexpr std::string_view data_file = "SkillPoint_SkillPoint";

    int32_t id = 0;
    std::string notes;
    // A number here, whereas Level_RobotDesigner::index is text that has to be split. It is not
    // the key either; lookups go by id.
    int32_t index = 0;
    int32_t free_coin = 0;

    // Columns are matched by position alone, so a new one must stand at the same place here as in
    // the compiled file.
    static constexpr auto columns() {
        return std::tuple{column("id", &SkillPoint_SkillPoint::id),
                          column("notes", &SkillPoint_SkillPoint::notes),
                          column("index", &SkillPoint_SkillPoint::index),
                          column("free_coin", &SkillPoint_SkillPoint::free_coin)};
    }
};

} // namespace game
