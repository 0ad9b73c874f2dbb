# The accessors through which a script reads the sample: porosimetry data over a parameter
# dictionary laid out as a porosimetry job builds it, and the other data types' calls.

import unittest

import numpy as np

import qvnharness
from qvnharness import ModuleTestCase

N = qvnharness.INTRUSION_POINTS
BAD_XAXIS = ("xaxis type not recognized in qvn.intrusion or qvn.extrusion. "
             "xaxis is 'pressure' or 'diameter'  ")
BAD_CYCLE = 'cycle index exceeds bounds in qvn.intrusion or qvn.extrusion'
OVERLAY_NUMBER = ('Overlay (overlay_number=?) was not expected in qvn.sample_information; '
                  'overlay_number should be between 0 and 8,')
UNKNOWN_ITEM = ('Unidentified item keyword in qvn.sample_information.\n'
                "Call qvn.sample_information() with no arguments to see the available keywords'.")
REPORT_SAMPLE_NUMBER = ('Identifier (sample_number=?) was not expected in qvn.report; '
                        'sample_number should be between 0 and 8. ')
NOT_SUPPORTED = "A python call has been made which is not supported by a '%s' sample."


class IntrusionTest(ModuleTestCase):

    def assertArrays(self, pair, x, volume):
        self.assertIsInstance(pair[0], np.ndarray)
        self.assertIsInstance(pair[1], np.ndarray)
        self.assertEqual(pair[0].tolist(), x)
        self.assertEqual(pair[1].tolist(), volume)

    def testHalfCycles(self):
        P, D, V = qvnharness.PRESSURES, qvnharness.DIAMETERS, qvnharness.VOLUMES
        cases = [
            ('intrusion()', lambda: self.qvn.intrusion(), P[:N], V[:N]),
            ("intrusion('Diameter')", lambda: self.qvn.intrusion('Diameter'), D[:N], V[:N]),
            ("intrusion('PRESSURE', '1')", lambda: self.qvn.intrusion('PRESSURE', '1'), P[:N],
             V[:N]),
            ('extrusion()', lambda: self.qvn.extrusion(), P[N:], V[N:]),
            ("extrusion('diameter', 1.0)", lambda: self.qvn.extrusion('diameter', 1.0), D[N:],
             V[N:]),
            ('intrusion_data(pressure, 0)', lambda: self.qvn.intrusion_data('pressure', 0),
             P[:N], V[:N]),
            ('intrusion_data(diameter, 1)', lambda: self.qvn.intrusion_data('diameter', '1'),
             D[N:], V[N:]),
        ]
        for label, call, x, volume in cases:
            with self.subTest(label):
                self.assertArrays(call(), x, volume)

    def testCyclesBeyondTheData(self):
        for call in [lambda: self.qvn.intrusion(cycle=2), lambda: self.qvn.extrusion(cycle=2),
                     lambda: self.qvn.intrusion(cycle=0), lambda: self.qvn.intrusion_data(
                         'pressure', 2), lambda: self.qvn.intrusion_data('pressure', -1)]:
            self.assertRefused(BAD_CYCLE, call)

    def testXAxisThatIsNotKnown(self):
        for axis in ['radius', 'volume', '']:
            with self.subTest(axis=axis):
                self.assertRefused(BAD_XAXIS, self.qvn.intrusion, axis)
                self.assertRefused(BAD_XAXIS, self.qvn.intrusion_data, axis, 0)

    def testSecondIntrusionEndsAtTheNextStart(self):
        intrusion = self.qvn._param['Intrusion'][0]
        intrusion['pressure'] += [20.0, 200.0]
        intrusion['diameter'] += [9.0, 0.9]
        intrusion['volume'] += [0.21, 0.38]
        intrusion['start index'] += [8, 9]
        self.assertArrays(self.qvn.intrusion(cycle=2), [20.0], [0.21])
        self.assertArrays(self.qvn.extrusion(cycle=2), [200.0], [0.38])
        self.assertArrays(self.qvn.extrusion(), qvnharness.PRESSURES[N:],
                          qvnharness.VOLUMES[N:])

    def testStartsThatCannotSliceGiveEmptyArrays(self):
        self.qvn._param['Intrusion'][0]['start index'] = [0.0, 2.5]
        x, volume = self.qvn.intrusion()
        self.assertEqual((x.size, volume.size), (0, 0))

    def testSampleWithoutDataRaisesTheLanguagesError(self):
        del self.qvn._param['Intrusion']
        with self.assertRaises(KeyError):
            self.qvn.intrusion()


class SampleInformationTest(ModuleTestCase):

    def testKeysInTheDictionarysOrder(self):
        self.assertEqual(self.qvn.sample_information(), [
            'assembly mass', 'penetrometer mass', 'penetrometer volume', 'sample mass',
            'stem volume used', 'sample description'])

    def testValues(self):
        self.assertEqual(self.qvn.sample_information('sample mass'), 1.2)
        self.assertEqual(self.qvn.sample_information('sample description', '0'),
                         'Alumina pellets, lot 7')

    def testSampleNumberOutsideTheOverlays(self):
        for number in [9, -1, 100]:
            with self.subTest(number=number):
                self.assertRefused(OVERLAY_NUMBER, self.qvn.sample_information, 'sample mass',
                                   number)

    def testSampleNumberWithoutDataRaisesTheLanguagesKeyError(self):
        with self.assertRaises(KeyError):
            self.qvn.sample_information('sample mass', 8)

    def testUnknownItem(self):
        for item in ['sample weight', 'Sample mass', ['sample mass']]:
            with self.subTest(item=item):
                self.assertRefused(UNKNOWN_ITEM, self.qvn.sample_information, item)

    def testAnyDataType(self):
        self.qvn._param['DataType'] = 'Physisorption'
        self.assertEqual(self.qvn.sample_information('sample mass'), 1.2)


class PropertiesTest(ModuleTestCase):

    def testMaterialProperties(self):
        self.assertEqual(self.qvn.material_properties(),
                         ['bet surface area', 'bulk density', 'true density', 'material name'])
        self.assertEqual(self.qvn.material_properties('true density'), 3.6)
        self.assertEqual(self.qvn.material_properties('material name'), 'Alumina')
        self.assertRefused("the material property 'x' is not available",
                           self.qvn.material_properties, 'x')

    def testMercuryProperties(self):
        self.assertEqual(self.qvn.mercury_properties(), [
            'advancing contact angle', 'density', 'receding contact angle', 'surface tension'])
        self.assertEqual(self.qvn.mercury_properties('surface tension'), 485.0)
        self.assertRefused("the mercury property 'viscosity' is not available",
                           self.qvn.mercury_properties, 'viscosity')

    def testSampleNumberIsNotRangeChecked(self):
        for call in [self.qvn.material_properties, self.qvn.mercury_properties]:
            with self.subTest(call=call.__name__):
                with self.assertRaises(KeyError):
                    call('density', 12)

    def testPorosimetryOnly(self):
        self.qvn._param['DataType'] = 'Chemisorption'
        for call in [self.qvn.material_properties, self.qvn.mercury_properties,
                     self.qvn.intrusion, self.qvn.extrusion]:
            with self.subTest(call=call.__name__):
                self.assertRefused(NOT_SUPPORTED % 'Chemisorption', call)


class ReportTest(ModuleTestCase):

    def testReportNamesAndResults(self):
        self.assertEqual(self.qvn.report(), ['hgsum'])
        self.assertEqual(self.qvn.report('hgsum')[:3],
                         ['4 V/A average diameter', 'apparent density', 'bulk density'])
        self.assertEqual(self.qvn.report('hgsum')[-1], 'incremental distribution')
        self.assertEqual(self.qvn.report('hgsum', 'median diameter by volume'), 0.0151)

    def testSampleWithoutReportDataGivesZero(self):
        self.assertEqual(self.qvn.report(sample_number=3), 0.0)
        self.assertEqual(self.qvn.report('hgsum', 'porosity', 8), 0.0)
        del self.qvn._param['ReportData']
        self.assertEqual(self.qvn.report(), 0.0)

    def testSampleNumberOutsideTheOverlays(self):
        for number in [9, -1]:
            with self.subTest(number=number):
                self.assertRefused(REPORT_SAMPLE_NUMBER, self.qvn.report, 'hgsum', 'porosity',
                                   number)

    def testUnknownNamesRaiseTheLanguagesKeyError(self):
        with self.assertRaises(KeyError):
            self.qvn.report('summary')
        with self.assertRaises(KeyError):
            self.qvn.report('hgsum', 'median')

    def testIncrementalDistribution(self):
        x, y, name = self.qvn.report('hgsum', 'incremental distribution')
        self.assertIsInstance(x, np.ndarray)
        self.assertIsInstance(y, np.ndarray)
        self.assertEqual(x.tolist(), qvnharness.INCREMENTAL_X)
        self.assertEqual(y.tolist(), qvnharness.INCREMENTAL_Y)
        self.assertEqual(name, 'incremental distribution')

    def testIncrementalDistributionThatCannotBeRead(self):
        for stored in [None, 5.0, [[1.0, 2.0]]]:
            with self.subTest(stored=stored):
                self.qvn._param['ReportData'][0]['hgsum']['incremental distribution'] = stored
                x, y, name = self.qvn.report('hgsum', 'incremental distribution')
                self.assertEqual((x.size, y.size, name), (0, 0, ''))


class OtherDataTypesTest(ModuleTestCase):

    CALLS = [
        ('isotherm', (), ['Physisorption']),
        ('overlay', (), ['Physisorption']),
        ('imported_pore_data', (), ['Physisorption']),
        ('adsorptive_data', (), ['Physisorption', 'Chemisorption', 'Dynamic Analysis']),
        ('chem_isotherm', (), ['Chemisorption']),
        ('chem_overlay', (), ['Chemisorption']),
        ('metal_composition', (), ['Chemisorption', 'Dynamic Analysis']),
        ('dyn_chem_experiment_all', (), ['Dynamic Analysis']),
        ('dyn_chem_experiment', (1,), ['Dynamic Analysis']),
    ]

    def testRefusedForAPorosimetrySample(self):
        for name, args, _ in self.CALLS:
            with self.subTest(name):
                self.assertRefused(NOT_SUPPORTED % 'HgPorosimetry', getattr(self.qvn, name),
                                   *args)

    def testRefusedWithoutADataType(self):
        del self.qvn._param['DataType']
        for name, args, _ in self.CALLS:
            with self.subTest(name):
                self.assertRefused(NOT_SUPPORTED % '?', getattr(self.qvn, name), *args)

    def testTheirOwnDataTypesPassTheCheckAndAreNotSupported(self):
        for name, args, dataTypes in self.CALLS:
            for dataType in dataTypes:
                with self.subTest(name=name, dataType=dataType):
                    self.qvn._param['DataType'] = dataType
                    self.assertRefused(NOT_SUPPORTED % dataType, getattr(self.qvn, name), *args)

    def testCheckType(self):
        self.assertIsNone(self.qvn._CheckType(['Physisorption', 'HgPorosimetry']))
        self.assertRefused(NOT_SUPPORTED % 'HgPorosimetry', self.qvn._CheckType, ['MultiType'])
        self.assertRefused(NOT_SUPPORTED % 'HgPorosimetry', self.qvn._CheckType, [])


if __name__ == '__main__':
    unittest.main()
