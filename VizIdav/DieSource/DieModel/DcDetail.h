// The detail numbers of the die: the index of every detail in the control
// model's table, by which the whole library names a die detail.
#pragma once

/// Detail numbers of the die (0 the assembly to 62 the strip body).
enum DcDetail : int {
  dsZbirneKreslennya = 0,             ///< the assembly
  dsOsnovaDn = 1,                     ///< lower base
  dsPlytkaDn = 2,                     ///< lower backing plate
  dsPuansonotrymachDn = 3,            ///< lower punch holder
  dsBuferDn = 4,                      ///< lower buffer plate
  dsMatrytsyaDn = 5,                  ///< lower die plate
  dsPryzymZorstkyj = 6,               ///< rigid stripper
  dsMatrytsyaUp = 7,                  ///< upper die plate
  dsBuferUp = 8,                      ///< upper buffer plate
  dsPuansonotrymachUp = 9,            ///< upper punch holder
  dsPlytkaUp = 10,                    ///< upper backing plate
  dsOsnovaUp = 11,                    ///< upper base
  dsPlankaNapravlyauchaLiva = 12,     ///< left guide rail
  dsPlankaNapravlyauchaPrava = 13,    ///< right guide rail
  dsFiksatorPolosy = 14,              ///< strip guide pins
  dsNizPravyj = 15,                   ///< right step knife
  dsNizLivyj = 16,                    ///< left step knife
  dsKolonka1 = 17,                    ///< guide pillar
  dsKolonka2 = 18,                    ///< second guide pillar
  dsVtulka1 = 19,                     ///< pillar bush
  dsVtulka2 = 20,                     ///< second pillar bush
  dsVtulkaUpSlab = 21,                ///< upper pad bush
  dsVtulkaDnSlab = 22,                ///< lower pad bush
  dsHvostovyk = 23,                   ///< shank
  dsLotok = 24,                       ///< chute
  dsFiksatorGrybkovyj = 25,           ///< mushroom-head step fixator
  dsFiksatorKrok1 = 26,               ///< first-step stop
  dsPlankaFiksatora = 27,             ///< bar of the spring-loaded fixator
  dsFiksatorPruzynnyj = 28,           ///< spring-loaded fixator
  dsPruzynaFiksatoraKrok1 = 29,       ///< fixator spring
  dsUpDystVynt = 30,                  ///< upper distance screws
  dsDnDystVynt = 31,                  ///< lower distance screws
  dsPuanson = 32,                     ///< punches
  dsVlovluvach = 33,                  ///< (unused)
  dsPryzymKolonky = 34,               ///< pillar clamps
  dsRodHolder = 35,                   ///< buffer ejector: rod
  dsWasherHolder = 36,                ///< buffer ejector: washer
  dsRubberHolder = 37,                ///< buffer ejector: rubber
  dsGasketHolder = 38,                ///< buffer ejector: gasket
  dsOustHolder = 39,                  ///< buffer ejector: pusher
  dsAHolder = 40,                     ///< buffer ejector assembly
  dsOustCrossArm = 41,                ///< cross-arm pusher
  dsCrossArm = 42,                    ///< cross-arm
  dsOustOustDetail = 43,              ///< second ejector
  dsBuferOustDetail = 44,             ///< ejector buffer
  dsOustDetail = 45,                  ///< ejector
  dsACrossArm = 46,                   ///< cross-arm assembly
  dtSpringOust = 47,                  ///< pusher spring
  dtVyntLotka = 48,                   ///< rail screws
  dtVyntUp = 49,                      ///< upper die-set screws
  dtVyntDn = 50,                      ///< lower die-set screws
  dtShtyftUp = 51,                    ///< upper die-set pins
  dtShtyftDn = 52,                    ///< lower die-set pins
  dtVyntFlantsyaHvostovyka = 53,      ///< shank flange screws
  dtVyntPidpruzynenogoFiksatora = 54, ///< screws of the spring-loaded fixator
  dtVyntPryhvata = 55,                ///< clamp screws
  dtVyntPlanky = 56,                  ///< stripper screws
  dtSpringDn = 57,                    ///< lower pad springs
  dtSpringUp = 58,                    ///< upper pad springs
  dtVyntZahvata = 59,                 ///< (unused)
  dtShtyftZahvata = 60,               ///< (unused)
  dcTehnologichnaDetail = 61,         ///< the technological detail (the part's technology copy)
  dcStripBody = 62,                   ///< the strip body
  CountDetails = 63,                  ///< entries of the table
  dsGroupDetails = 64                 ///< a part object that stands for a group of details
};
