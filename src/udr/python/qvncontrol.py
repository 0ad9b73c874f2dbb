# The control part of the report module.
#
# The program compiles this text right after the report module (qvn.py), as one module, so
# everything defined there is in scope here.  Through the control object a script of the
# "MultiType" data type declares input controls, grouped in named control sets, which the program
# reads from the fourth result list after the run and offers to the user in the report's editor.
# A porosimetry script ("HgPorosimetry") cannot declare controls: every declaring call refuses.
#
# The text is plain ASCII.

import os.path

_QVN_ERROR_CONTROL_SAMPLE_NODATA = \
    'Error accessing sample data.'
_QVN_ERROR_CONTROL_CREATE_SET = \
    'Error creating control set.'
_QVN_ERROR_CONTROL_ADD_BADVAL = \
    'Error creating control:  In improper value was supplied'
_QVN_ERROR_CONTROL_UNIDENTIFIED_SAMPLE = \
    'Can not identify sample of type: %s.'
_QVN_ERROR_CONTROL_ADD_NODATA = \
    'Error:  No control data was passed to add.'
_QVN_ERROR_CONTROL_ADD_NOSET = \
    'Could not access a set of controls when controls.add() was called.  ' \
    'Create a named set of controls before adding a control.'
_QVN_ERROR_CONTROL_ADD_NOID = \
    'Error creating control:  A unique id is required.'
_QVN_ERROR_CONTROL_ADD_FORMAT = \
    'Error creating control:  The control set is uninterpretable.'
_QVN_ERROR_CONTROL_GET_BADID = \
    'Error getting control value:  The control id %s was not found.'
_QVN_ERROR_CONTROL_GET_NOTSTRING = \
    'Error getting control value:  The control id must be a string.'
_QVN_ERROR_CONTROL_NORESULT = \
    'Error getting control value:  requested control ID did not return a result.'

_SAMPLE_PHYSISORPTION = 'physisorption'
_SAMPLE_MERCURY = 'mercury'


# ---------------------------------------------------------------------------------------------
# Samples chosen through a sample control
# ---------------------------------------------------------------------------------------------

class Sample(object):
    """The data of a sample that the user chose in a sample control."""

    def __init__(self, data=None):
        if data is None:
            data = {}
        self.data = data

    def ok(self):
        """True when the control holds a sample's data."""
        return len(self.data) > 0


class PhysisorptionSample(Sample):
    """A physisorption sample chosen in a sample control."""

    def adsorption(self):
        """The sample's adsorption isotherm: {'relative pressure', 'quantity adsorbed'}."""
        _logger.debug('PhysisorptionSample.adsorption')
        try:
            if 'relative pressure' not in self.data:
                raise KeyError('relative pressure')
            return {
                'relative pressure': self.data['relative pressure'],
                'quantity adsorbed': self.data['quantity adsorbed'],
            }
        except Exception:
            raise _QvnException(_QVN_ERROR_CONTROL_SAMPLE_NODATA) from None


class MercurySample(Sample):
    """A porosimetry sample chosen in a sample control."""

    def intrusion(self):
        """The sample's first intrusion: {'pressure', 'diameter', 'volume'}."""
        _logger.debug('MercurySample.intrusion')
        try:
            starts = self.data['start index']
            self.data['pressure']
            end = starts[1] if len(starts) > 1 else None
            return {
                'pressure': self.data['pressure'][:end],
                'diameter': self.data['diameter'][:end],
                'volume': self.data['volume'][:end],
            }
        except Exception:
            raise _QvnException(_QVN_ERROR_CONTROL_SAMPLE_NODATA) from None


def _SampleOf(subtype, data):
    if subtype == _SAMPLE_PHYSISORPTION:
        return PhysisorptionSample(data)
    if subtype == _SAMPLE_MERCURY:
        return MercurySample(data)
    raise _QvnException(_QVN_ERROR_CONTROL_UNIDENTIFIED_SAMPLE % (subtype,))


def _Bound(value):
    """One bound of a graph-bars value: None, or the value as a float."""
    if value is None:
        return None
    return float(value)


# ---------------------------------------------------------------------------------------------
# Controls
# ---------------------------------------------------------------------------------------------

class _QvnControl(object):
    """The builder of control sets: control(...) starts a named set, the add_... calls declare
    one control each in the last set, and getvalue(...) reads a control's value back."""

    def __call__(self, set_id='controls'):
        """Starts a named set of controls; returns the builder."""
        _logger.debug('control')
        _CheckType([_QVN_TYPE_MULTITYPE])
        try:
            _control.append({'set id': set_id, 'control set': []})
        except Exception:
            raise _QvnException(_QVN_ERROR_CONTROL_CREATE_SET) from None
        return self

    def add(self, ctrl=None):
        """Appends one control dictionary (it needs an 'id') to the last set; returns the builder.
        """
        _logger.debug('control.add')
        _CheckType([_QVN_TYPE_MULTITYPE])
        if not ctrl:
            raise _QvnException(_QVN_ERROR_CONTROL_ADD_NODATA)
        try:
            controls = _control[-1]['control set']
        except Exception:
            raise _QvnException(_QVN_ERROR_CONTROL_ADD_NOSET) from None
        try:
            hasId = 'id' in ctrl
        except Exception:
            hasId = False
        if not hasId:
            raise _QvnException(_QVN_ERROR_CONTROL_ADD_NOID)
        try:
            controls.append(ctrl)
        except Exception:
            raise _QvnException(_QVN_ERROR_CONTROL_ADD_FORMAT) from None
        return self

    def add_numeric(self, type='double', id='', label='', value=None, units='', minval=None,
                    maxval=None):
        """Declares a numeric field."""
        _logger.debug('control.add_numeric')
        _CheckType([_QVN_TYPE_MULTITYPE])
        return self.add({'type': 'numeric', 'subtype': type, 'id': id, 'label': label,
                         'value': value, 'units': units, 'min': minval, 'max': maxval})

    def add_static(self, type='text', id='', value=''):
        """Declares a fixed text; no value gives the empty text."""
        _logger.debug('control.add_static')
        _CheckType([_QVN_TYPE_MULTITYPE])
        if value is None:
            value = ''
        return self.add({'type': 'static', 'subtype': type, 'id': id, 'value': value})

    def add_checkbox(self, id='', value=True):
        """Declares a check box."""
        _logger.debug('control.add_checkbox')
        _CheckType([_QVN_TYPE_MULTITYPE])
        return self.add({'type': 'checkbox', 'id': id, 'value': value})

    def add_fileselect(self, id='', value='', label='Select file...', default_description=''):
        """Declares a file choice."""
        _logger.debug('control.add_fileselect')
        _CheckType([_QVN_TYPE_MULTITYPE])
        return self.add({'type': 'file select', 'id': id, 'value': value, 'label': label,
                         'default description': default_description})

    def add_checklistbox(self, id='', value=[], label='Select Reports'):
        """Declares a list of checked items; value is a list of (text, checked) pairs."""
        _logger.debug('control.add_checklistbox')
        _CheckType([_QVN_TYPE_MULTITYPE])
        # A copy, so that the default list is never shared between declarations.
        if isinstance(value, list):
            value = list(value)
        return self.add({'type': 'listbox', 'subtype': 'checklist', 'id': id, 'value': value,
                         'label': label})

    def add_subdialog(self, id='', modal=True, label='range', value=None, controls=''):
        """Declares a button that opens the control set named by controls."""
        _logger.debug('control.add_subdialog')
        _CheckType([_QVN_TYPE_MULTITYPE])
        if _IsEmpty(value):
            value = label
        return self.add({'type': 'subdialog', 'modal': modal, 'controls': controls, 'id': id,
                         'label': label, 'value': value})

    def add_textedit(self, id='', value=''):
        """Declares a text field."""
        _logger.debug('control.add_textedit')
        _CheckType([_QVN_TYPE_MULTITYPE])
        self.add({'type': 'text', 'id': id, 'value': value})

    def add_dftmodel(self, id='', sample_id=''):
        """Declares a DFT model choice for the sample control named by sample_id."""
        _logger.debug('control.add_dftmodel')
        _CheckType([_QVN_TYPE_MULTITYPE])
        self.add({'type': 'dft model', 'id': id, 'sample id': sample_id, 'value': {}})

    def add_xbars(self, id='', type='range', value=None):
        """Declares graph bars; value is (low, high), a None bound being unset."""
        _logger.debug('control.add_xbars')
        _CheckType([_QVN_TYPE_MULTITYPE])
        if value is None:
            bars = (None, None)
        else:
            try:
                bars = tuple(_Bound(bound) for bound in value[:2])
            except Exception:
                raise _QvnException(_QVN_ERROR_CONTROL_ADD_BADVAL) from None
        # A value of fewer than two bounds declares nothing.
        if len(bars) != 2:
            return self
        return self.add({'type': 'xbar', 'subtype': type, 'id': id, 'value': bars})

    def add_sample(self, id='', type='', label='', default_description=''):
        """Declares a sample choice; type is 'physisorption' or 'mercury'."""
        _logger.debug('control.add_sample')
        _CheckType([_QVN_TYPE_MULTITYPE])
        if type not in (_SAMPLE_PHYSISORPTION, _SAMPLE_MERCURY):
            raise _QvnException(_QVN_ERROR_CONTROL_UNIDENTIFIED_SAMPLE % (type,))
        return self.add({'type': 'sample', 'subtype': type, 'id': id, 'value': {},
                         'label': label, 'default description': default_description})

    def getcontrol(self, ctrl_id):
        """The first control declared with this id, or an empty dictionary."""
        _logger.debug('control.getcontrol')
        try:
            for controlSet in _control:
                for ctrl in controlSet['control set']:
                    if ctrl.get('id') == ctrl_id:
                        return ctrl
        except Exception:
            raise _QvnException(_QVN_ERROR_CONTROL_GET_BADID % (ctrl_id,)) from None
        return {}

    def getvalue(self, ctrl_id):
        """The value of the control with this id; a Sample for a sample control."""
        _logger.debug('control.getvalue')
        _CheckType([_QVN_TYPE_MULTITYPE])
        if not isinstance(ctrl_id, str):
            raise _QvnException(_QVN_ERROR_CONTROL_GET_NOTSTRING)
        ctrl = self.getcontrol(ctrl_id)
        if not ctrl:
            raise _QvnException(_QVN_ERROR_CONTROL_NORESULT)
        if ctrl.get('type') == 'sample':
            return _SampleOf(ctrl.get('subtype'), ctrl.get('value'))
        return ctrl['value']

    def is_print_mode(self):
        """True when the report is being printed."""
        _logger.debug('control.is_print_mode')
        return _param['notify']['do print']

    def done(self):
        """Ends the declarations of a script."""
        _logger.debug('control.done')
        _CheckType([_QVN_TYPE_MULTITYPE])
        # The declared controls would be brought up to date from a saved control file here;
        # only the "MultiType" data type has one, and no job of this program sets that type.


control = _QvnControl()
